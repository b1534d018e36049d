#pragma once

namespace tav::win32 {

// Enters single-threaded COM on the calling thread (the window's) at its first need, and leaves it at
// the program's end: the shell opens and the file dialogs may host shell extensions that need it,
// while the window's start needs none, and under Wine entering it loads ole32 and its RPC runtime.
void enterComApartment();

}  // namespace tav::win32
