#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32_controls.h"

namespace tav::win32 {

class ScreenReaderNames;

// Control ids start above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
inline constexpr int kFirstControlId = 100;

// The id of a control of the window's design: kFirstControlId plus its position in the table.
int controlId(const WindowDesign& design, std::string_view name);

// The main window on Win32 USER controls, built from the control table; ANSI texts throughout.
class Win32Window : public Window {
public:
    Win32Window(const WindowDesign& design, HINSTANCE instance);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void setEvents(WindowEvents& events) { events_ = &events; }
    // The load, then the window shown unless the load closed it.
    void loadAndShow(int showCommand);
    // Handles events until the window has been destroyed or WM_QUIT arrived.
    void runUntilClosed();

    HWND hwnd() const { return window_.get(); }
    // The DPI that the window is laid out for.
    int dpi() const { return dpi_; }
    HWND control(std::string_view name) const;

    ListBox& listBox(std::string_view name) override { return lists_.at(std::string{name}); }
    TextBox& textBox(std::string_view name) override { return texts_.at(std::string{name}); }
    CheckBox& checkBox(std::string_view name) override { return checks_.at(std::string{name}); }
    WindowHandle handle() const override { return reinterpret_cast<WindowHandle>(window_.get()); }
    TwipPoint place() const override;
    bool moveTo(TwipPoint place) override;
    bool placeMeetsAScreen(TwipPoint place) const override;
    void messageBox(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::optional<int> showMenu(std::span<const MenuItem> items) override;
    bool editEntry(EntryDialog& dialog) override;
    void watchFile(const std::string& path) override;
    std::int32_t showFileDialog(FileDialogKind kind, OpenFileName& record) override;
    void pumpEvents() override;
    void waitForEvents(std::chrono::microseconds timeout) override;
    void close() override;
    bool isClosed() const override { return closeRequested_; }

private:
    struct Control {
        const ControlDesign* design;
        HWND hwnd;
    };

    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    RECT clientArea(int dpi) const;
    SIZE frameSize(int dpi) const;
    void createMainWindow();
    void createControls();
    void createControl(const ControlDesign& design);
    void layOutControls(int dpi);
    void setFonts(int dpi);
    void onDpiChanged(int dpi, const RECT& suggested);
    void onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onListKey(WORD key, HWND list);
    // Alt+Up and Alt+Down reach a list as system keys, which it never reports: true when taken.
    bool takeListSystemKey(const MSG& message);
    void onContextMenu(HWND list, LPARAM at);
    LRESULT onDragList(const DRAGLISTINFO& drag, HWND list);
    void userClose();
    void deliverKey(const Control& list, ControlKey key);
    void checkWatchedFile();
    LRESULT listColour(HDC dc, HWND list);
    void onActivate(WPARAM wParam);
    void restoreFocus();
    void setListRedraw(bool redraw);
    void makeDragLists();
    void nameForScreenReaders();
    void waitForInput(DWORD milliseconds);
    const Control* findControl(HWND hwnd) const;

    const WindowDesign& design_;
    HINSTANCE instance_;
    int dpi_;
    std::string appTitle_;
    UniqueFont textFont_;
    UniqueFont captionFont_;
    UniqueWindow window_;
    std::vector<Control> controls_;
    std::unique_ptr<ScreenReaderNames> screenReaderNames_;  // made once the window is shown
    std::map<std::string, Win32ListBox, std::less<>> lists_;
    std::map<std::string, Win32TextBox, std::less<>> texts_;
    std::map<std::string, Win32CheckBox, std::less<>> checks_;
    WindowEvents* events_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::optional<POINT> menuAt_;  // where the menu asked for opens, on the screen
    UINT dragListMessage_ = 0;
    int draggedFrom_ = -1;
    UniqueChangeNotification folderWatch_;
    bool closeRequested_ = false;
    bool userClosing_ = false;
    bool quitReceived_ = false;
};

}  // namespace tav::win32
