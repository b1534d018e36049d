// Reads and drives Tavrolin's running window by its messages, for the end-to-end test.
// Usage: tavrolin_probe list NAME | text NAME | settext NAME TEXT | click NAME | check NAME 0|1 |
//        place | move X Y | message | answer | close | endsession
// Exits 2 when the window (or the message box) is not there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win32/win32_window.h"
#include "ui/main_window_spec.h"

namespace {

using tav::mainWindowSpec;

HWND mainWindow() { return FindWindowA(nullptr, std::string{mainWindowSpec().caption}.c_str()); }

HWND control(HWND window, const char* name) { return GetDlgItem(window, tav::win32::controlId(mainWindowSpec(), name)); }

std::string textOf(HWND hwnd) {
    std::string text(static_cast<std::size_t>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The program's message box: a dialog captioned with the application's title.
HWND messageBox() { return FindWindowA("#32770", std::string{mainWindowSpec().appTitle}.c_str()); }

// LB_GETTEXT writes into the list's own process: the text is read back from a buffer there.
void printList(HWND list) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return;
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessageA(list, LB_GETTEXTLEN, i, 0);
        if (length < 0) break;
        void* remote = VirtualAllocEx(process, nullptr, static_cast<SIZE_T>(length) + 1, MEM_COMMIT, PAGE_READWRITE);
        std::string item(static_cast<std::size_t>(length) + 1, '\0');
        const auto got = SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, item.data(), item.size(), nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        item.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        std::printf("%s\n", item.c_str());
    }
    CloseHandle(process);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string_view command = argv[1];
    if (command == "message" || command == "answer") {
        const HWND box = messageBox();
        if (!box) return 2;
        if (command == "message") std::printf("%s\n", textOf(GetDlgItem(box, 0xFFFF)).c_str());
        else PostMessageA(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    const HWND window = mainWindow();
    if (!window) return 2;
    if (command == "close") PostMessageA(window, WM_CLOSE, 0, 0);
    else if (command == "endsession") {
        SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    } else if (argc >= 3 && command == "list") printList(control(window, argv[2]));
    else if (argc >= 3 && command == "text") std::printf("%s\n", textOf(control(window, argv[2])).c_str());
    else if (argc >= 4 && command == "settext") SendMessageA(control(window, argv[2]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    else if (argc >= 3 && command == "click") PostMessageA(control(window, argv[2]), BM_CLICK, 0, 0);
    else if (argc >= 4 && command == "check")
        SendMessageA(control(window, argv[2]), BM_SETCHECK, argv[3][0] == '1' ? BST_CHECKED : BST_UNCHECKED, 0);
    else return 64;
    return 0;
}
