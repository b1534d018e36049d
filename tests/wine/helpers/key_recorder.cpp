// A window that records what is typed into it, in a file beside the program that holds its text
// after every change, so a test can see which keys arrived. Launches pass no arguments, so the
// program's own name says what it does:
//   key_recorder.exe  the window "Key Recorder" at once, recording into keys.txt;
//   late*.exe         its window, titled by its name, 2.3 s after it started;
//   quick*.exe        no window: it ends at once;
//   idle*.exe         no window: it lives on for a minute;
//   any other name    its window, titled by its name, at once;
// each recording into <name>.keys.txt.
#include <windows.h>

#include <string>

namespace {

constexpr int kEditId = 1;
HWND edit = nullptr;

struct Role {
    std::string title;
    std::string recordFile;
    DWORD windowAfter = 0;
    bool window = true;
    DWORD lifeWithoutWindow = 0;
};

Role roleOfThisProgram() {
    char path[MAX_PATH]{};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file{path};
    const std::string folder = file.substr(0, file.rfind('\\') + 1);
    std::string name = file.substr(folder.size());
    name = name.substr(0, name.rfind('.'));
    if (name == "key_recorder") return {"Key Recorder", folder + "keys.txt"};
    Role role{name, folder + name + ".keys.txt"};
    if (name.starts_with("late")) role.windowAfter = 2300;
    if (name.starts_with("quick")) role.window = false;
    if (name.starts_with("idle")) {
        role.window = false;
        role.lifeWithoutWindow = 60000;
    }
    return role;
}

const Role role = roleOfThisProgram();

void record() {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    const HANDLE file = CreateFileA(role.recordFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 400, 200,
                               window, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
        return 0;
    case WM_SETFOCUS: SetFocus(edit); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) record();
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!role.window) {
        Sleep(role.lifeWithoutWindow);
        return 0;
    }
    Sleep(role.windowAfter);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "KeyRecorder";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "KeyRecorder", role.title.c_str(), WS_OVERLAPPEDWINDOW, 100, 100, 420, 240,
                                        nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(edit);
    record();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
