#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tav {

void openClosedStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) != -1 || errno != EBADF) continue;
        // Those below it are open, so the lowest free number that open() gives is this one.
        ::open("/dev/null", standard == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

}  // namespace tav
