// What an MSAA client (a screen reader) reads as each control's name.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "platform/win32/win32_window.h"
#include "ui/main_window_design.h"

namespace tav::win32 {
namespace {

// COM on the test's thread, as the program has it from its start.
class ComOnThisThread {
public:
    ComOnThisThread() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComOnThisThread() { CoUninitialize(); }
    // A copy would call CoUninitialize a second time for a single CoInitializeEx, so copying is
    // ruled out.
    ComOnThisThread(const ComOnThisThread&) = delete;
    ComOnThisThread& operator=(const ComOnThisThread&) = delete;
};

// The name oleacc gives the control's client object; "(none)" where it gives none.
std::string accessibleNameOf(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return "(no object)";
    // CHILDID_SELF asks for the name of the control itself rather than of one of its items, such
    // as a row of a list.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT read = accessible->get_accName(self, &name);
    accessible->Release();
    // A control without a name answers S_FALSE, not a failure code, so only S_OK together with a
    // string counts as a name.
    if (read != S_OK || !name) return "(none)";
    // With -1 as the length the count includes the closing NUL: "Delay" gives 6, so the string is
    // made 5 long and the second call's NUL falls on the string's own terminator.
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), length, nullptr, nullptr);
    SysFreeString(name);
    return text;
}

TEST(ScreenReaderNames, EveryInputAndListIsNamedAfterItsLabelOrItsPurpose) {
    // Declared before the window so that it is destroyed after it: COM stays up for as long as the
    // window lives.
    const ComOnThisThread com;
    Win32Window window{mainWindowDesign(), GetModuleHandleA(nullptr)};
    window.loadAndShow(SW_SHOWNOACTIVATE);
    struct Case {
        std::string_view control;
        std::string name;
    };
    const std::vector<Case> cases{
        {control::List1, "Launch list"},
        {control::List2, "Log"},
        {control::txtApp, "Application to Launch"},
        {control::txtDelay, "Delay"},
        {control::txtCommands, "Commands (comma separated)"},
        {control::Command5, "Browse"},
        {control::Command1, "Launch All"},
    };
    for (const Case& c : cases) EXPECT_EQ(accessibleNameOf(window.control(c.control)), c.name) << c.control;
    window.close();
}

}  // namespace
}  // namespace tav::win32
