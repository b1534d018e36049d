// Tavrolin on Windows: the Win32 window and desktop services wired to Form1.
#include <windows.h>
#include <objbase.h>

#include <exception>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_window.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace {

// ShellExecuteA may hand the open to shell extensions that need COM on this thread.
class ComApartment {
public:
    ComApartment() : initialized_{SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))} {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const ComApartment com;
    try {
        tav::win32::Win32Desktop desktop;
        tav::win32::Win32Window window{tav::mainWindowDesign(), instance};
        tav::Form1 form{window, desktop};
        window.setEvents(form);
        window.loadAndShow(showCommand);
        window.runUntilClosed();
        return 0;
    } catch (const std::exception& failure) {
        MessageBoxA(nullptr, failure.what(), tav::mainWindowDesign().appTitle.data(), MB_OK);
        return 1;
    }
}
