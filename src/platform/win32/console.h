#pragma once

#include <windows.h>

#include <string_view>

namespace tav::win32 {

// What became of a text written to a standard handle.
enum class Delivery {
    Written,
    NoHandle,  // the handle leads nowhere, as a program started from Explorer has none
    Failed,    // it leads somewhere that refused the text (a full disk); GetLastError() says why
};

// Writes the bytes to a standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) as they are, each "\n"
// as CR LF: the log's lines, in the ANSI code page like the entries they name.
Delivery writeToStandardHandle(DWORD which, std::string_view text);

// Writes one of the program's own messages, UTF-8, each "\n" as CR LF: a console gets its
// characters, a file or pipe its UTF-8 bytes.
Delivery writeMessageToStandardHandle(DWORD which, std::string_view message);

// Text for the person who started the program, UTF-8: to the standard handles where they lead
// somewhere (a pipe, a file), else to the console the program was started from, else in a message box.
// False when a standard handle that leads somewhere refused it: the text is lost.
bool tellWhoStartedUs(std::string_view output, std::string_view errors, const char* title);

}  // namespace tav::win32
