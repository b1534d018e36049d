#pragma once

namespace tav {

// Open file description locks on a whole file: they belong to the open file, not to a process, so
// they hold across pid namespaces and are never lost to another descriptor of ours being closed.
// Neither waits: a lock held elsewhere is a failure at once.
enum class Locked { Yes, HeldElsewhere, NotSupported };

// Shared needs only a descriptor open for reading, exclusive one open for writing.
Locked lockShared(int fd);
Locked lockExclusive(int fd);

}  // namespace tav
