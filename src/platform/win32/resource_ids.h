#pragma once

// Shared by tavrolin.rc and the code, so this stays a macro.
#define TAVROLIN_ICON_ID 1
