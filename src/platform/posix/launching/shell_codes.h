#pragma once

#include <cstdint>

namespace tav::shell_code {

// The Windows codes of a refused open, which the log shows as "Error n".
inline constexpr std::int32_t kOther = 0;
inline constexpr std::int32_t kFileNotFound = 2;
inline constexpr std::int32_t kPathNotFound = 3;
inline constexpr std::int32_t kAccessDenied = 5;
inline constexpr std::int32_t kOutOfMemory = 8;
inline constexpr std::int32_t kBadFormat = 11;
inline constexpr std::int32_t kNoAssociation = 31;

// The code that fits a system error of a start that failed.
std::int32_t fromErrno(int error);

}  // namespace tav::shell_code
