#include "platform/posix/files/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tav {

void openClosedStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) != -1 || errno != EBADF) continue;
        // Those below it are open, so the lowest free number that open() gives is this one. Read-only,
        // so that what is written there still fails as it did on the closed descriptor.
        ::open("/dev/null", O_RDONLY);
    }
}

}  // namespace tav
