#pragma once

namespace tav {

// Opens /dev/null, for reading only, on each of standard input, output and error that is closed, so that no pipe, file
// or display connection of ours is later given one of their numbers and taken for it (our own error
// message read back as a termination request, a warning written into the X connection). First thing
// in main, before anything opens a descriptor.
void openClosedStandardDescriptors();

}  // namespace tav
