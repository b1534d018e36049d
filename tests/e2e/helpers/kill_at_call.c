// Preloaded into the program to end it abruptly at one file operation, as a power cut or a
// kill would. Only calls on files in TAVROLIN_KILL_FOLDER count: write, fsync, fdatasync, close
// and rename, numbered from 1 in the order the program makes them.
//   TAVROLIN_KILL_AT=N   SIGKILL at the Nth call: before it, or for a write after half its bytes;
//                        0 only counts.
//   TAVROLIN_KILL_LOG    file that gets one line "N call path" for every counted call made.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static atomic_long counted;

static const char* kill_folder(void) {
    const char* folder = getenv("TAVROLIN_KILL_FOLDER");
    return folder && *folder ? folder : NULL;
}

static int in_folder(const char* path) {
    const char* folder = kill_folder();
    if (!folder || !path) return 0;
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

// Raw system calls: the log must not pass through the interposed functions.
static void log_call(long number, const char* call, const char* path) {
    const char* log = getenv("TAVROLIN_KILL_LOG");
    if (!log) return;
    char line[PATH_MAX + 64];
    const int length = snprintf(line, sizeof line, "%ld %s %s\n", number, call, path);
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, line, (size_t)length);
    syscall(SYS_close, fd);
}

static const char* fd_path(int fd, char* path, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    path[length < 0 ? 0 : length] = '\0';
    return path;
}

// Counts the call; true when this is the one to die at.
static int counts_as_kill_point(const char* call, const char* path) {
    const long number = atomic_fetch_add(&counted, 1) + 1;
    log_call(number, call, path);
    const char* at = getenv("TAVROLIN_KILL_AT");
    return at && atol(at) == number;
}

static int fd_kill_point(const char* call, int fd) {
    if (!kill_folder()) return 0;
    char path[PATH_MAX];
    if (!in_folder(fd_path(fd, path, sizeof path))) return 0;
    return counts_as_kill_point(call, path);
}

static void die(void) {
    raise(SIGKILL);
    _exit(137);
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

ssize_t write(int fd, const void* bytes, size_t count) {
    ssize_t (*real)(int, const void*, size_t) = REAL("write", ssize_t (*)(int, const void*, size_t));
    if (fd_kill_point("write", fd)) {
        real(fd, bytes, count / 2);
        die();
    }
    return real(fd, bytes, count);
}

int fsync(int fd) {
    if (fd_kill_point("fsync", fd)) die();
    return REAL("fsync", int (*)(int))(fd);
}

int fdatasync(int fd) {
    if (fd_kill_point("fdatasync", fd)) die();
    return REAL("fdatasync", int (*)(int))(fd);
}

int close(int fd) {
    if (fd_kill_point("close", fd)) die();
    return REAL("close", int (*)(int))(fd);
}

int rename(const char* from, const char* to) {
    if ((in_folder(from) || in_folder(to)) && counts_as_kill_point("rename", to)) die();
    return REAL("rename", int (*)(const char*, const char*))(from, to);
}
