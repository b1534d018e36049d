// A reference for the benchmarks: the bare work of starting programs in C. Starts each program of a
// list file (one path a line) with posix_spawn in a session of its own, standard input from
// /dev/null, and exits without waiting. Given a number of milliseconds after the file, it sleeps
// that long after each start has returned, as a run pauses between its entries.
#define _GNU_SOURCE  // POSIX_SPAWN_SETSID
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

extern char** environ;

static void pauseFor(long milliseconds) {
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
    }
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const long pause = argc == 3 ? atol(argv[2]) : 0;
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
        if (pause > 0) pauseFor(pause);
    }
    return 0;
}
