/*
 * Maps the errno of a failed start to the code reported for it; unlisted values, 0 included, give
 * kOther, so callers must sort out success first.
 */
#include "platform/posix/launching/shell_codes.h"

#include <cerrno>

namespace tav::shell_code {

std::int32_t fromErrno(int error) {
    switch (error) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return kAccessDenied;
    case ENOMEM:
    case EAGAIN:
        return kOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
        return kBadFormat;
    default:
        return kOther;
    }
}

}  // namespace tav::shell_code
