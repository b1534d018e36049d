#include "platform/posix/launching/detached_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <string_view>
#include <vector>

#include "platform/posix/files/descriptor_limit.h"
#include "platform/posix/launching/child_reaper.h"
#include "platform/posix/launching/systemd_scope.h"

extern char** environ;

namespace tav {

namespace {

// Owns one of posix_spawn's attribute or file-action objects from its init to its destroy.
template <class Object, int (*init)(Object*), int (*destroy)(Object*)>
class SpawnObject {
public:
    SpawnObject() : error_{init(&object_)} {}
    ~SpawnObject() {
        if (error_ == 0) destroy(&object_);
    }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;

    int error() const { return error_; }
    Object* get() { return &object_; }

private:
    Object object_;
    int error_;
};

using SpawnAttributes = SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;
using FileActions =
    SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init, posix_spawn_file_actions_destroy>;

// A session of its own; every signal at its default and none blocked: ignored signals would
// survive exec, and the program's own choices are not the child's.
int detach(SpawnAttributes& attributes) {
    if (attributes.error() != 0) return attributes.error();
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    if (const int error = ::posix_spawnattr_setsigdefault(attributes.get(), &all)) return error;
    if (const int error = ::posix_spawnattr_setsigmask(attributes.get(), &none)) return error;
    return ::posix_spawnattr_setflags(attributes.get(),
                                      POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// Nothing to read, nowhere to write but our standard error (so `tavrolin -auto | tee` ends when we
// do), no other descriptor of ours, and the working folder entered.
int prepare(FileActions& actions, const std::string& workingFolder) {
    if (actions.error() != 0) return actions.error();
    // Closed first, so that /dev/null finds a free descriptor under the child's lower limit.
    if (const int error = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1)) return error;
    if (const int error = ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0))
        return error;
    if (const int error = ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0))
        return error;
    if (workingFolder.empty()) return 0;
    return ::posix_spawn_file_actions_addchdir_np(actions.get(), workingFolder.c_str());
}

std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Our environment with each added entry in the place of any of the same name.
std::vector<char*> environmentWith(std::span<const std::string> added) {
    std::vector<char*> entries;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string& addition : added) replaced = replaced || nameOf(*entry) == nameOf(addition);
        if (!replaced) entries.push_back(*entry);
    }
    for (const std::string& addition : added) entries.push_back(const_cast<char*>(addition.c_str()));
    entries.push_back(nullptr);
    return entries;
}

// The child gets the descriptor limit the program was started with.
int spawnWithStartingLimit(pid_t* child, const std::string& path, FileActions& actions, SpawnAttributes& attributes,
                           char* const argv[], char* const environment[]) {
    const StartingDescriptorLimit limit;
    return ::posix_spawn(child, path.c_str(), actions.get(), attributes.get(), argv, environment);
}

}  // namespace

int spawnDetached(const std::string& path, const std::string& workingFolder,
                  std::span<const std::string> extraEnvironment, pid_t* started) {
    SpawnAttributes attributes;
    FileActions actions;
    if (const int error = detach(attributes)) return error;
    if (const int error = prepare(actions, workingFolder)) return error;
    std::vector<char*> environment = environmentWith(extraEnvironment);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawn shares our memory until exec rather than copying a large process's page tables,
    // and returns the error of any step up to exec; it never falls back to a shell.
    if (const int error = spawnWithStartingLimit(&child, path, actions, attributes, argv, environment.data()))
        return error;
    // Before the reaper may take it: until then its pid cannot name anyone else.
    startInOwnScope(child, path.substr(path.rfind('/') + 1));
    reapWhenEnded(child);
    if (started) *started = child;
    return 0;
}

}  // namespace tav
