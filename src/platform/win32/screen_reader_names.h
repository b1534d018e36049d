#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tav::win32 {

// Names controls for screen readers where a control's window text is no name (an edit's is its
// contents, a list's nothing, the browse button's "..."): each named control answers WM_GETOBJECT
// for its client object with its standard object under that name, as MSAA clients and UI
// Automation's MSAA proxy ask for it. The controls are left as they were when this ends.
class ScreenReaderNames {
public:
    ScreenReaderNames() = default;
    ~ScreenReaderNames();
    ScreenReaderNames(const ScreenReaderNames&) = delete;
    ScreenReaderNames& operator=(const ScreenReaderNames&) = delete;

    void name(HWND control, std::string_view name);

private:
    struct Named {
        HWND control;
        std::wstring name;
    };
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
    std::vector<std::unique_ptr<Named>> named_;
};

}  // namespace tav::win32
