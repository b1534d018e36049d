# Prints "role|name" for every object of the window titled argv[1], as a screen reader reads it
# through AT-SPI; waits up to argv[2] seconds for the window to appear there.
import sys
import time

import pyatspi


def window_titled(title):
    for application in pyatspi.Registry.getDesktop(0):
        if application is None:
            continue
        for window in application:
            if window is not None and window.name == title:
                return window
    return None


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def main():
    title, patience = sys.argv[1], float(sys.argv[2])
    deadline = time.monotonic() + patience
    window = window_titled(title)
    while window is None and time.monotonic() < deadline:
        time.sleep(0.2)
        window = window_titled(title)
    if window is None:
        sys.exit(f"no window titled {title!r} in the accessibility tree")
    for accessible in walk(window):
        print(f"{accessible.getRoleName()}|{accessible.name}")


main()
