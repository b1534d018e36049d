# Holds X displays as another program would, until SIGTERM: the socket file and the abstract
# socket of the three lowest numbers it can bind, and the abstract socket alone (as a server in
# another mount namespace holds it) of the first from 99. Each number is taken as a server takes
# it: one nobody holds, bound whole or skipped. Writes the numbers held to FILE once it holds them;
# removes its socket files at the end.
# Usage: /usr/bin/python3 hold_displays.py FILE
import os
import signal
import socket
import sys

signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
sockets, files = [], []


def hold(number, with_file):
    path = "/tmp/.X11-unix/X%d" % number
    if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists(path):
        return False
    names = ["\0" + path] + ([path] if with_file else [])
    taken = []
    try:
        for name in names:
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            taken.append(listener)
            listener.bind(name)
            listener.listen(1)
            if not name.startswith("\0"):
                files.append(name)
    except OSError:
        for listener in taken:
            listener.close()
        return False
    sockets.extend(taken)
    return True


def first_held(start, count, with_file):
    found = []
    for number in range(start, start + 1000):
        if len(found) == count:
            return found
        if hold(number, with_file):
            found.append(str(number))
    raise SystemExit("no %d displays to hold from %d" % (count, start))


# On a machine where no X server ran yet the folder of the socket files is missing: root makes it
# as a server would; anyone else holds the abstract sockets only.
folder_there = os.path.isdir("/tmp/.X11-unix")
if not folder_there and os.geteuid() == 0:
    os.mkdir("/tmp/.X11-unix")
    os.chmod("/tmp/.X11-unix", 0o1777)
    folder_there = True
try:
    held = first_held(0, 3, folder_there) + first_held(99, 1, False)
    with open(sys.argv[1] + ".part", "w", encoding="ascii") as out:
        out.write(" ".join(held) + "\n")
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    signal.pause()
finally:
    for name in files:
        os.unlink(name)
