/*
 * Turns a launch on Windows into a held process, then tells whether a window of that process or of
 * one below it has the focus. launchedProcess and launchedByShortcut both yield a Launched whose
 * hold closes the handle when its last copy goes. find tests the foreground window first, then
 * uses one snapshot of parent ids to look for descendants, other windows and processes still
 * running, in that order. activate takes the window id that find returned.
 */
#include "platform/win32/window_focus_win32.h"

#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cwctype>
#include <thread>

#include <unordered_map>

#include "platform/win32/ansi_text.h"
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
    // Toolhelp reports failure as INVALID_HANDLE_VALUE, not null. With the empty map, descendsFrom
    // can match only the launched process itself.
    if (snapshot.get() == INVALID_HANDLE_VALUE || !snapshot) return parents;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    return parents;
}

// Walks up from process until it meets launched. The comparison comes before the lookup, so an
// ancestor that has exited still counts: with launched 100 gone and 200 recorded under parent 100,
// the second step compares 100 with 100 and returns true. Id 0 never matches.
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
    // TRUE goes on to the next window. Hidden and owned windows, such as a dialog with an owner,
    // are passed over.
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

// The shell starts a shortcut's program within its open as a rule; a slow one is not waited for long.
constexpr std::chrono::milliseconds kLongestShortcutStart{2000};
constexpr std::chrono::milliseconds kShortcutPoll{20};

template <typename Interface>
struct ComReleaser {
    void operator()(Interface* object) const { object->Release(); }
};
template <typename Interface>
using ComPointer = std::unique_ptr<Interface, ComReleaser<Interface>>;

bool isShortcut(const std::string& file) {
    // Without this, size() - 4 would wrap for a name such as "a.b" and substr would throw.
    if (file.size() < 4) return false;
    std::string ending = file.substr(file.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".lnk";
}

// The file name of the shortcut's target ("notepad.exe"); empty when it cannot be read.
std::wstring targetImageOf(const std::string& shortcut) {
    // The calling thread needs COM initialised. A failure gives an empty name, and
    // launchedByShortcut then returns at once instead of polling.
    IShellLinkW* rawLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&rawLink))))
        return {};
    const ComPointer<IShellLinkW> link{rawLink};
    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) return {};
    const ComPointer<IPersistFile> file{rawFile};
    if (FAILED(file->Load(wideFromAnsi(shortcut).c_str(), STGM_READ))) return {};
    std::array<wchar_t, MAX_PATH> target{};
    // S_FALSE is a success code too, and means that the link has no path, hence the test for S_OK
    // itself.
    if (link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0) != S_OK) return {};
    const std::wstring path{target.data()};
    // For C:\Windows\notepad.exe the last separator is at 10, so the name starts at 11. Without a
    // separator npos + 1 wraps to 0 and the whole text is kept.
    return path.substr(path.find_last_of(L"\\/") + 1);
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

bool createdSince(HANDLE process, const FILETIME& since) {
    FILETIME created{}, exited{}, kernel{}, user{};
    return GetProcessTimes(process, &created, &exited, &kernel, &user) && CompareFileTime(&created, &since) >= 0;
}

// A process of that image created since the moment, held by its handle.
UniqueHandle newProcessOf(std::wstring_view image, const FILETIME& since) {
    const UniqueHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    if (snapshot.get() == INVALID_HANDLE_VALUE || !snapshot) return {};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (!sameName(entry.szExeFile, image)) continue;
        // SYNCHRONIZE lets find wait on this handle later; the query right serves GetProcessTimes
        // and GetProcessId. A process that cannot be opened is passed over.
        UniqueHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID)};
        // An instance that ran before the launch has an earlier creation time; its handle closes
        // here and the search goes on.
        if (process && createdSince(process.get(), since)) return process;
    }
    return {};
}

}  // namespace

Launched launchedByShortcut(const std::string& file, const FILETIME& launchBegan) {
    if (!isShortcut(file)) return {};
    const std::wstring image = targetImageOf(file);
    if (image.empty()) return {};
    const auto deadline = std::chrono::steady_clock::now() + kLongestShortcutStart;
    for (;;) {
        if (UniqueHandle process = newProcessOf(image, launchBegan)) return launchedProcess(process.release());
        // Tested after the look, so at least one look is made; pauses of 20 ms allow about a
        // hundred at most.
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(kShortcutPoll);
    }
}

// Takes ownership of the handle, which is why launchedByShortcut releases its own. Null gives
// process 0 and no hold.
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
    // A wait of 0 only polls: WAIT_TIMEOUT means the process still runs. When it has exited but a
    // child goes on, anyDescendantRuns still makes the answer NoWindowYet.
    const bool leaderRuns = launched.hold && WaitForSingleObject(launched.hold.get(), 0) == WAIT_TIMEOUT;
    return {leaderRuns || anyDescendantRuns(process, parents) ? FocusOnLaunch::NoWindowYet : FocusOnLaunch::Ended};
}

void Win32WindowFocus::activate(const FoundWindow& found) {
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(found.window));
    if (!window) return;
    // SetForegroundWindow does not restore a minimised window, so that comes first.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

}  // namespace tav::win32
