#!/usr/bin/env python3
"""A reference for the benchmarks: the bare work of an autostart runner written in Python. Starts
each program of a list file (one path a line) with subprocess.Popen in a session of its own, standard
input from /dev/null, and exits without waiting. With an empty list it only reads the file and exits:
subprocess is imported only when there is something to start. Given a number of milliseconds after
the file, it sleeps that long after each start has returned, as a run pauses between its entries."""
import sys

pause = int(sys.argv[2]) / 1000 if len(sys.argv) > 2 else 0
with open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as entries:
    for line in entries:
        path = line.strip()
        if path:
            import subprocess

            subprocess.Popen([path], start_new_session=True, stdin=subprocess.DEVNULL)
            if pause:
                import time

                time.sleep(pause)
