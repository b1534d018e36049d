#pragma once

#include <cstdint>
#include <string>

namespace tav::win32 {

// What ShellExecuteA would answer for opening the file, from the checks it makes, opening nothing:
// 42 for a folder, a program or a document with an association; 2, 3 or 5 for a name that cannot
// be reached, 31 for a document or URL scheme with no application registered.
std::int32_t checkShellOpenOf(const std::string& file);

}  // namespace tav::win32
