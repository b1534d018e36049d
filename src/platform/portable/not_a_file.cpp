/*
 * Words the reason for each kind of thing that is not a file.
 */
#include "platform/portable/not_a_file.h"

namespace tav {

std::string notAFileReason(NotAFile what) {
    switch (what) {
    case NotAFile::Device: return "it is a device, not a file";
    case NotAFile::Pipe: return "it is a named pipe (FIFO), not a file";
    case NotAFile::Socket: return "it is a socket, not a file";
    case NotAFile::DanglingLink: return "it is a link to nothing";
    case NotAFile::LinkLoop: return "it is a link that leads back to itself";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "it is not a file";
}

}  // namespace tav
