#pragma once

#include <windows.h>

#include <chrono>

namespace tav::win32 {

// Tells when injected input has been through the system's input processing: a marker event sent
// after the keys reaches a low-level keyboard hook of this thread only once every event before it
// has been handed on to its window's queue, as XSync does on X11. The hook swallows the marker,
// so no window sees it. One at a time, on the thread that sends the input.
class InputRoundTrip {
public:
    InputRoundTrip();
    ~InputRoundTrip();
    InputRoundTrip(const InputRoundTrip&) = delete;
    InputRoundTrip& operator=(const InputRoundTrip&) = delete;

    // The event to send after the others.
    static INPUT marker();
    // Handles the hook's calls, and nothing else of the thread's messages, until the marker has
    // come or the time is up (a system without a hook for us); true when it came.
    bool waitForMarker(std::chrono::milliseconds timeout);

private:
    HHOOK hook_;
};

}  // namespace tav::win32
