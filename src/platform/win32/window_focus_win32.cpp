#include "platform/win32/window_focus_win32.h"

#include <tlhelp32.h>

#include <unordered_map>

#include "platform/win32/handles.h"

namespace tav::win32 {

namespace {

// A chain of parents is a few long; process ids are reused, so a chain may loop.
constexpr int kDeepestFamily = 64;

// Each running process's parent, from one snapshot.
using Parents = std::unordered_map<DWORD, DWORD>;

Parents takeParents() {
    Parents parents;
    const UniqueHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    if (snapshot.get() == INVALID_HANDLE_VALUE || !snapshot) return parents;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    return parents;
}

bool descendsFrom(DWORD process, DWORD launched, const Parents& parents) {
    for (int depth = 0; depth < kDeepestFamily && process != 0; ++depth) {
        if (process == launched) return true;
        const auto parent = parents.find(process);
        if (parent == parents.end()) return false;
        process = parent->second;
    }
    return false;
}

DWORD processOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

struct WindowSearch {
    DWORD launched;
    const Parents& parents;
    HWND found = nullptr;
};

BOOL CALLBACK lookAtWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    if (!descendsFrom(processOf(window), search.launched, search.parents)) return TRUE;
    search.found = window;
    return FALSE;
}

bool anyDescendantRuns(DWORD launched, const Parents& parents) {
    for (const auto& [process, parent] : parents)
        if (process != launched && descendsFrom(parent, launched, parents)) return true;
    return false;
}

WindowId idOf(HWND window) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window)); }

struct ProcessHandleCloser {
    void operator()(void* process) const { CloseHandle(process); }
};

}  // namespace

Launched launchedProcess(HANDLE process) {
    Launched launched;
    if (!process) return launched;
    launched.hold = std::shared_ptr<void>{process, ProcessHandleCloser{}};
    launched.process = GetProcessId(process);
    return launched;
}

FoundWindow Win32WindowFocus::find(const Launched& launched) {
    const auto process = static_cast<DWORD>(launched.process);
    // The common case, the launched process's own window in front, needs no snapshot.
    const HWND foreground = GetForegroundWindow();
    if (foreground && processOf(foreground) == process) return {FocusOnLaunch::Focused, idOf(foreground)};
    const Parents parents = takeParents();
    if (foreground && descendsFrom(processOf(foreground), process, parents))
        return {FocusOnLaunch::Focused, idOf(foreground)};
    WindowSearch search{process, parents};
    EnumWindows(&lookAtWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return {FocusOnLaunch::Unfocused, idOf(search.found)};
    const bool leaderRuns = launched.hold && WaitForSingleObject(launched.hold.get(), 0) == WAIT_TIMEOUT;
    return {leaderRuns || anyDescendantRuns(process, parents) ? FocusOnLaunch::NoWindowYet : FocusOnLaunch::Ended};
}

void Win32WindowFocus::activate(const FoundWindow& found) {
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(found.window));
    if (!window) return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

}  // namespace tav::win32
