// A reference for the benchmarks: the bare work of starting programs in C. Starts each program of a
// list file (one path a line) with posix_spawn in a session of its own, standard input from
// /dev/null, and exits without waiting.
#define _GNU_SOURCE  // POSIX_SPAWN_SETSID
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* list = fopen(argv[1], "r");
    if (!list) return 1;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char line[4096];
    while (fgets(line, sizeof line, list)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (!line[0]) continue;
        char* const arguments[] = {line, NULL};
        pid_t child;
        if (posix_spawn(&child, line, &actions, &attributes, arguments, environ) != 0) return 1;
    }
    return 0;
}
