// The Win32 desktop services against the real system under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <objbase.h>
#include <shlobj.h>

#include "platform/win32/command_line.h"
#include "platform/win32/handles.h"
#include "platform/win32/window_focus_win32.h"
#include "platform/win32/key_input.h"
#include "platform/win32/win32_desktop.h"

namespace tav::win32 {
namespace {

TEST(CommandLineTest, TheProgramNameAndTheBlanksAfterItAreSkipped) {
    // A quoted name ends at its closing quote, even with no blank after it, and an unclosed quote
    // takes up the whole line. Blanks before the name and between name and arguments are dropped,
    // but those at the end are kept, as "-AUTO x " shows.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tavrolin.exe -auto", "-auto"},
        {"\"C:\\Program Files\\Tavrolin\\tavrolin.exe\" -auto", "-auto"},
        {"\"C:\\Program Files\\tavrolin.exe\"-auto", "-auto"},
        {"C:\\Tools\\tavrolin.exe  \t -AUTO x ", "-AUTO x "},
        {"  tavrolin.exe", ""},
        {"tavrolin.exe", ""},
        {"\"unclosed quote -auto", ""},
        {"", ""},
    };
    for (const auto& [line, arguments] : cases) EXPECT_EQ(argumentsAfterProgramName(line), arguments) << line;
}

TEST(ShellOpenTest, AnySuccessIsAnsweredAs42AndARefusalWithItsCode) {
    // ShellExecute reports success by a value above 32, so 33 is the smallest that becomes 42, and
    // 32 is the largest passed on as an error code.
    const std::vector<std::pair<std::intptr_t, std::int32_t>> cases{
        {33, 42}, {42, 42}, {0x7FFF0000, 42}, {32, 32}, {31, 31}, {2, 2}, {0, 0}};
    for (const auto& [result, code] : cases) EXPECT_EQ(shellOpenCode(result), code) << result;
}

TEST(ShellOpenTest, AMissingFileIsRefusedAsNotFound) {
    Win32Desktop desktop;
    // Here the folder is missing as well, and the answer still has to be 2, file not found, rather
    // than 3, path not found.
    EXPECT_EQ(desktop.shellOpen(0, "C:\\no such folder here\\nothing.exe", "").code, 2);
    EXPECT_EQ(desktop.shellOpen(0, "nothing-by-that-name.exe", "C:\\windows").code, 2);
}

TEST(DesktopTest, ProgramFolderCurrentFolderAndSeparator) {
    Win32Desktop desktop;
    char module[MAX_PATH]{};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    const std::string folder = desktop.programFolder();
    // The cut is one character longer than the folder, so the module's path must continue with a
    // backslash right there; a folder that merely shares the first letters would not match.
    EXPECT_EQ(folder + "\\", std::string{module}.substr(0, folder.size() + 1));
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(desktop.folderSeparator(), '\\');

    ASSERT_TRUE(desktop.setCurrentFolder("C:\\"));
    // Asks the system itself, since the current folder belongs to the whole process and not to the
    // desktop object.
    char current[MAX_PATH]{};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_STREQ(current, "C:\\");
    const Status refused = desktop.setCurrentFolder("C:\\no such folder here");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason().empty());
    // System error texts end in a line break, which must not get into the reason.
    EXPECT_NE(refused.reason().back(), '\n');
}

TEST(LocaleTest, SeparatorsComeFromTheUserLocaleAndLowerCaseFromTheCodePage) {
    Win32Desktop desktop;
    char decimal[8]{};
    // The expected separator is read from the same user locale, so the test does not depend on the
    // country set on the machine.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof(decimal));
    EXPECT_EQ(desktop.locale().numberFormat().decimalPoint, decimal);
    EXPECT_EQ(desktop.locale().toLower("-AUTO \xC4Z"), "-auto \xE4z");  // Ä in code page 1252
    // The explicit length of 3 carries the zero byte into the string; lower-casing must go on past
    // it to the B.
    EXPECT_EQ(desktop.locale().toLower(std::string{"A\0B", 3}), std::string("a\0b", 3));
    EXPECT_EQ(desktop.locale().yenSign(), "\xA5");
    EXPECT_EQ(desktop.locale().characterCount("\xE9t\xE9 \xA9"), 5u);  // "été ©", one byte each
}

// The virtual keys as the US layout under Wine gives them.
TEST(KeyInputTest, StrokesBecomeKeyEventsWithTheirModifiersAround) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        std::vector<std::pair<WORD, bool>> keys;  // virtual key, released
    };
    // Modifiers go down before the key and come up after it in reverse order, so Ctrl and Alt
    // enclose Tab as a nested pair. On the US layout "%" is Shift and 5: a stroke that also asks
    // for Shift must press it once, giving four events and not six.
    const std::vector<Case> cases{
        {"letter", {Key::Character, "a"}, {{'A', false}, {'A', true}}},
        {"capital from the layout", {Key::Character, "A"},
         {{VK_SHIFT, false}, {'A', false}, {'A', true}, {VK_SHIFT, true}}},
        {"named key", {Key::Enter, ""}, {{VK_RETURN, false}, {VK_RETURN, true}}},
        {"function key", {Key::F16, ""}, {{VK_F16, false}, {VK_F16, true}}},
        {"ctrl and alt held", {Key::Tab, "", false, true, true},
         {{VK_CONTROL, false}, {VK_MENU, false}, {VK_TAB, false}, {VK_TAB, true}, {VK_MENU, true}, {VK_CONTROL, true}}},
        {"shift on a shifted character", {Key::Character, "%", true},
         {{VK_SHIFT, false}, {'5', false}, {'5', true}, {VK_SHIFT, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<INPUT> inputs = inputsForStrokes(std::span{&c.stroke, 1});
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(inputs.size(), c.keys.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(inputs[i].type, INPUT_KEYBOARD);
            EXPECT_EQ(inputs[i].ki.wVk, c.keys[i].first) << i;
            EXPECT_EQ((inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) != 0, c.keys[i].second) << i;
        }
    }
}

TEST(KeyInputTest, ArrowsAreExtendedKeys) {
    const std::vector<INPUT> inputs = inputsForStrokes(std::vector<KeyStroke>{{Key::Down, ""}});
    ASSERT_EQ(inputs.size(), 2u);
    // Without this flag the system takes the arrow for the key on the numeric keypad that shares
    // its scan code.
    EXPECT_TRUE(inputs[0].ki.dwFlags & KEYEVENTF_EXTENDEDKEY);
}

TEST(KeyInputTest, ACharacterTheLayoutLacksIsTypedAsUnicode) {
    const std::vector<INPUT> inputs = inputsForStrokes(std::vector<KeyStroke>{{Key::Character, "\x80"}});  // € in code page 1252
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].ki.dwFlags & KEYEVENTF_UNICODE);
    // For Unicode input the scan code field holds the UTF-16 unit, so the byte 80 has to be
    // converted from the code page to 20AC first.
    EXPECT_EQ(inputs[0].ki.wScan, 0x20AC);
    EXPECT_TRUE(inputs[1].ki.dwFlags & KEYEVENTF_KEYUP);
}

TEST(KeyInputTest, NoStrokesSendNothingAndSucceed) {
    Win32Desktop desktop;
    EXPECT_TRUE(desktop.sendKeys({}));
}

// Counts the key events the system hands on, as a slow low-level hook of another thread sees them.
std::atomic<int> keyEventsSeen = 0;
// Runs on the hook's thread while the test reads the counter on its own, hence the atomic. It
// counts after the sleep, so four events take at least 120 ms, and a sendKeys that came back early
// would be caught with fewer than four.
LRESULT CALLBACK countingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        Sleep(30);
        ++keyEventsSeen;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system hands each event through every hook before the next: with a hook that takes its
// time, a sendKeys that returned once the events were queued would find them not yet through.
TEST(KeyInputTest, SendKeysReturnsOnceTheKeysHaveBeenThroughTheSystemsInput) {
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 100, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    // Injected keys go to whatever window has the focus, so the edit box must have it before
    // anything is sent.
    SetForegroundWindow(edit);
    SetFocus(edit);
    std::atomic<DWORD> hookThread = 0;
    std::atomic<bool> hooked = false;
    // The system calls a low-level hook on the thread that installed it, and only while that
    // thread fetches messages. It needs a thread of its own because the test's thread is busy
    // inside sendKeys.
    std::thread slowHook{[&] {
        hookThread = GetCurrentThreadId();
        const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, countingHook, GetModuleHandleA(nullptr), 0);
        // Set after hookThread, so once the test sees it, the thread's id is valid for the later
        // quit message.
        hooked = hook != nullptr;
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        }
        UnhookWindowsHookEx(hook);
    }};
    while (!hooked) Sleep(1);
    // Reset only once the hook is in place, so keys seen before the test's own do not count.
    keyEventsSeen = 0;

    Win32Desktop desktop;
    const std::vector<KeyStroke> strokes{{Key::Character, "a"}, {Key::Character, "b"}};
    EXPECT_TRUE(desktop.sendKeys(strokes));
    EXPECT_EQ(keyEventsSeen, 4) << "each key pressed and released, the marker behind them swallowed";
    // WM_QUIT makes GetMessage return 0, which ends the loop and removes the hook; the join would
    // otherwise wait forever.
    PostThreadMessageA(hookThread, WM_QUIT, 0, 0);
    slowHook.join();

    MSG message;
    // The keys have passed the system's input but still wait in this thread's queue.
    // TranslateMessage makes characters of them, and without dispatching the edit box would stay
    // empty.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    char text[16]{};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab");
    DestroyWindow(edit);
}

TEST(DesktopTest, TheUsersDataFolderIsTavrolinInTheRoamingAppData) {
    char appData[MAX_PATH]{};
    // The expected folder comes from the environment of the running user, so an unset variable has
    // to stop the test here.
    ASSERT_GT(GetEnvironmentVariableA("APPDATA", appData, MAX_PATH), 0u);
    EXPECT_EQ(Win32Desktop{}.userDataFolder(), std::string{appData} + "\\Tavrolin");
}

// What the user's Run key holds under "Tavrolin", or nothing.
std::optional<std::wstring> runValue() {
    wchar_t value[1024]{};
    DWORD bytes = sizeof(value);
    // Only a string value counts: a missing value, another type and a text too long for the buffer
    // all come back as nothing.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tavrolin",
                     RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

TEST(DesktopTest, StartAtLoginIsTheRunKeysValueStartingThisProgramWithAuto) {
    Win32Desktop desktop;
    EXPECT_EQ(desktop.startAtLoginPlace(),
              "the value Tavrolin of HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    wchar_t program[MAX_PATH]{};
    GetModuleFileNameW(nullptr, program, MAX_PATH);

    // Registering twice must succeed and leave the same value. The quotes around the path keep a
    // folder with blanks in its name from splitting the command.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(desktop.setStartAtLogin(true)) << "registered again, time " << time;
        EXPECT_EQ(runValue(), L"\"" + std::wstring{program} + L"\" -auto");
    }
    using enum LoginChange::Outcome;
    // The order matters: the first removal finds the value set by the loop above, the second finds
    // it gone and must still succeed. Since this is the user's real Run key, the removals also
    // clean up after the test.
    for (const auto outcome : {Removed, WasNotSet}) {
        const Result<LoginChange> removed = desktop.setStartAtLogin(false);
        ASSERT_TRUE(removed) << removed.reason();
        EXPECT_EQ(removed->outcome, outcome) << "a second removal finds nothing set";
        EXPECT_EQ(runValue(), std::nullopt);
    }
}

// A process of the system's cmd.exe that waits on a pipe, ended with the fixture.
class WaitingShell {
public:
    // Gives the shell the read end of a pipe as its input and never writes to it, so the shell
    // waits and the process stays alive. If the start fails, id stays 0 and process_ empty, which
    // the test checks before it uses the ids.
    WaitingShell() {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        CreatePipe(&read, &write, &inherited, 0);
        input_.reset(read);
        feed_.reset(write);
        // Both ends were created inheritable, but the child may have only the read end. With its
        // own copy of the write end it would never see its input close.
        SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = read;
        // Kept in a variable because CreateProcessW may write into the command line it is given,
        // which rules out a literal.
        std::wstring commandLine = L"cmd.exe /k";
        PROCESS_INFORMATION started{};
        if (CreateProcessW(systemCmd().c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &startup, &started)) {
            CloseHandle(started.hThread);
            // The process handle is kept, not only the id: it is needed to end the process, and
            // while it is open the system cannot give the id to another one.
            process_.reset(started.hProcess);
            id = started.dwProcessId;
        }
    }
    ~WaitingShell() {
        if (process_) TerminateProcess(process_.get(), 0);
    }
    WaitingShell(const WaitingShell&) = delete;
    WaitingShell& operator=(const WaitingShell&) = delete;

    static std::wstring systemCmd() {
        wchar_t system[MAX_PATH]{};
        GetSystemDirectoryW(system, MAX_PATH);
        return std::wstring{system} + L"\\cmd.exe";
    }
    DWORD id = 0;

private:
    // feed_ is held only to keep the pipe open; closing it early would end the shell's input and
    // with it the wait.
    UniqueHandle input_, feed_, process_;
};

// The system time in the same form as the creation times of processes, so the two can be compared.
FILETIME timeNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

// Where the shell names no process for a shortcut's open (Windows' own shell does so), the program
// is the new process of the shortcut's target: never an older one of the same image, and nothing
// for a file that is no shortcut.
TEST(ShortcutLaunchTest, TheProgramIsTheProcessOfTheShortcutsTargetStartedSinceTheLaunch) {
    // The shell link object is a COM object, so COM must be started on this thread first, and
    // every interface released before it is shut down at the end.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // shortcut.
    const std::wstring shortcut = std::wstring{temp} + L"tavrolin-shell-" + std::to_wstring(GetCurrentProcessId()) + L".lnk";
    {
        IShellLinkW* link = nullptr;
        IPersistFile* file = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                               reinterpret_cast<void**>(&link))));
        link->SetPath(WaitingShell::systemCmd().c_str());
        // A shell link is written to disk through its separate file interface. Both references are
        // released in this block, before the shortcut is looked up.
        ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
        ASSERT_TRUE(SUCCEEDED(file->Save(shortcut.c_str(), TRUE)));
        file->Release();
        link->Release();
    }
    char ansi[MAX_PATH]{};
    // The lookup takes a narrow path, so the wide one is converted to the system's code page.
    WideCharToMultiByte(CP_ACP, 0, shortcut.c_str(), -1, ansi, MAX_PATH, nullptr, nullptr);
    const std::string entry = ansi;

    const WaitingShell older;
    // The system clock advances in steps of several milliseconds; the pause makes sure the older
    // shell's start lies clearly before the noted launch time.
    Sleep(50);
    const FILETIME launchBegan = timeNow();
    const WaitingShell newer;
    // Without both processes running, the comparisons below would prove nothing.
    ASSERT_NE(older.id, 0u);
    ASSERT_NE(newer.id, 0u);

    // Both shells run the same image, so only the start time can tell them apart.
    EXPECT_EQ(launchedByShortcut(entry, launchBegan).process, newer.id);
    Sleep(50);
    // Measured after both shells have started, so now even the newer one is too old to count.
    EXPECT_FALSE(launchedByShortcut(entry, timeNow()).known()) << "only older processes run";
    // Replaces the four characters of ".lnk" and keeps the launch time that matched the newer
    // shell above, so only the changed path can account for the empty answer.
    EXPECT_FALSE(launchedByShortcut(entry.substr(0, entry.size() - 4) + ".exe", launchBegan).known());
    DeleteFileW(shortcut.c_str());
    CoUninitialize();
}

}  // namespace
}  // namespace tav::win32
