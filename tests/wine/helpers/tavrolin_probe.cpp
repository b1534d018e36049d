// Reads and drives Tavrolin's running window by its messages, for the end-to-end test.
// Usage: tavrolin_probe list NAME | text NAME | settext NAME TEXT | click NAME | check NAME 0|1 |
//        place | move X Y | message | answer | close [CAPTION] | endsession | shortcut LNK TARGET
// "message" prints the message box's text in UTF-8.
// "close CAPTION" closes another top-level window, such as one that a launch opened.
// "shortcut LNK TARGET" makes a shell shortcut (.lnk) to TARGET, as a Start menu holds.
// Exits 2 when the window (or the message box) is not there.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_window.h"
#include "ui/main_window_design.h"

namespace {

using tav::mainWindowDesign;

HWND mainWindow() { return FindWindowA(nullptr, std::string{mainWindowDesign().caption}.c_str()); }

// The outer left and top edges in pixels, from the screen's top-left corner.
void printPlace(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("%ld %ld\n", frame.left, frame.top);
}

void move(HWND window, const char* left, const char* top) {
    SetWindowPos(window, nullptr, std::atoi(left), std::atoi(top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND control(HWND window, const char* name) { return GetDlgItem(window, tav::win32::controlId(mainWindowDesign(), name)); }

std::string textOf(HWND hwnd) {
    std::string text(static_cast<std::size_t>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// In UTF-8, for a message that names a path outside the ANSI code page.
std::string utf8TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return tav::win32::utf8FromWide(text);
}

// The program's message box: a dialog captioned with the application's title.
HWND messageBox() { return FindWindowA("#32770", std::string{mainWindowDesign().appTitle}.c_str()); }

// Wine hands another process's list item to LB_GETTEXT in UTF-16 even when asked through the A
// function, overrunning an ANSI-sized buffer: ask for UTF-16 and convert here.
std::string itemText(HWND list, LRESULT index) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    std::string text(wide.size() * 2, '\0');
    text.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                             text.data(), static_cast<int>(text.size()), nullptr, nullptr)));
    return text;
}

void printList(HWND list) {
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) std::printf("%s\n", itemText(list, i).c_str());
}

int makeShortcut(const char* shortcut, const char* target) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    bool made = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))) &&
                SUCCEEDED(link->SetPath(tav::win32::wideFromUtf8(target).c_str())) &&
                SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Save(tav::win32::wideFromUtf8(shortcut).c_str(), TRUE));
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return made ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string_view command = argv[1];
    if (command == "shortcut") return argc >= 4 ? makeShortcut(argv[2], argv[3]) : 64;
    if (command == "message" || command == "answer") {
        const HWND box = messageBox();
        if (!box) return 2;
        if (command == "message") std::printf("%s\n", utf8TextOf(GetDlgItem(box, 0xFFFF)).c_str());
        else PostMessageA(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    const HWND window = argc >= 3 && command == "close" ? FindWindowA(nullptr, argv[2]) : mainWindow();
    if (!window) return 2;
    if (command == "close") PostMessageA(window, WM_CLOSE, 0, 0);
    else if (command == "place") printPlace(window);
    else if (argc >= 4 && command == "move") move(window, argv[2], argv[3]);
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
