#include "platform/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "platform/portable/accessible_name.h"
#include "platform/portable/caption_fitting.h"
#include "platform/portable/twips.h"
#include "platform/win32/caption_font.h"
#include "platform/win32/dpi.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/message_box.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/screen_reader_names.h"
#include "platform/win32/system_error.h"

namespace tav::win32 {

namespace {

constexpr const char* kWindowClass = "TavrolinMainWindow";
// A fixed frame with a minimize button and no maximize button.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

struct ControlClass {
    const char* className;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass controlClassOf(ControlKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::List:
        return {"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT, WS_EX_CLIENTEDGE};
    case ControlKind::Button: return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox: return {"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, 0};
    case ControlKind::TextBox: return {"EDIT", child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    // One line, clipped: a label is one line high. It stays beneath the controls it overlaps.
    case ControlKind::Label: return {"STATIC", child | WS_CLIPSIBLINGS | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    }
    throw std::logic_error{"unknown control kind"};
}

// A zeroed record asks for the default font should the system not name its message font.
LOGFONTA messageFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
    return metrics.lfMessageFont;
}

// The message font as drawn at the window's DPI: the system gives it at its own.
LOGFONTA messageFontAt(int dpi) {
    LOGFONTA font = messageFont();
    font.lfHeight = scaledFromSystemDpi(font.lfHeight, dpi);
    return font;
}

UniqueFont fontFrom(const LOGFONTA& font) { return UniqueFont{CreateFontIndirectA(&font)}; }

// Themed controls, as the manifest asks: comctl32's version 6 takes over the standard classes.
void useThemedControls() {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    if (GetClassInfoExA(instance, kWindowClass, &windowClass)) return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(TAVROLIN_ICON_ID));
    if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&windowClass))
        throw std::runtime_error{"Cannot register the main window's class: " + systemReason(GetLastError())};
}

// A message box or file dialog of this thread still open would hold the program in its own loop;
// the file dialog has no owner, so the window's destruction does not take it along.
void closeOpenDialogs() {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            char name[16]{};
            if (IsWindowVisible(hwnd) && GetClassNameA(hwnd, name, sizeof name) && std::string_view{name} == "#32770")
                PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return TRUE;
        },
        0);
}

}  // namespace

int controlId(const WindowDesign& design, std::string_view name) {
    const auto found = std::ranges::find(design.controls, name, &ControlDesign::name);
    if (found == design.controls.end()) throw std::out_of_range{"no control " + std::string{name}};
    return kFirstControlId + static_cast<int>(found - design.controls.begin());
}

Win32Window::Win32Window(const WindowDesign& design, HINSTANCE instance)
    : design_{design}, instance_{instance}, dpi_{systemDpi()}, appTitle_{design.appTitle} {
    useThemedControls();
    registerWindowClass(instance_, &Win32Window::windowProcedure);
    createMainWindow();
    // Framed at the system's DPI; the monitor it landed on may have another. The controls are made
    // in their places at once: each move is a round trip to the window system.
    const int systemsDpi = dpi_;
    dpi_ = dpiOf(window_.get());
    createControls();
    setFonts(dpi_);
    if (dpi_ == systemsDpi) return;
    const SIZE frame = frameSize(dpi_);
    SetWindowPos(window_.get(), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Window::~Win32Window() {
    // A window destroyed with its owner object ends no message loop and calls no handler.
    if (window_) SetWindowLongPtrA(window_.get(), GWLP_USERDATA, 0);
}

RECT Win32Window::clientArea(int dpi) const {
    const int left = pixelsFromDesign(design_.designLeft, dpi);
    const int top = pixelsFromDesign(design_.designTop, dpi);
    return {left, top, left + pixelsFromDesign(design_.clientWidth, dpi), top + pixelsFromDesign(design_.clientHeight, dpi)};
}

SIZE Win32Window::frameSize(int dpi) const {
    const RECT frame = frameAround(clientArea(dpi), kWindowStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Window::createMainWindow() {
    const RECT frame = frameAround(clientArea(dpi_), kWindowStyle, dpi_);
    const std::string caption{design_.caption};
    const HWND created = CreateWindowExA(0, kWindowClass, caption.c_str(), kWindowStyle, frame.left, frame.top,
                                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                         instance_, nullptr);
    if (!created) throw std::runtime_error{"Cannot create the main window: " + systemReason(GetLastError())};
    window_.reset(created);
    // Until this is set the window procedure leaves every message to DefWindowProcA.
    SetWindowLongPtrA(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Created in tab order: the dialog manager's Tab follows the creation order.
void Win32Window::createControls() {
    std::vector<const ControlDesign*> inTabOrder;
    for (const ControlDesign& control : design_.controls) inTabOrder.push_back(&control);
    std::ranges::stable_sort(inTabOrder, {}, &ControlDesign::tabIndex);
    for (const ControlDesign* control : inTabOrder) createControl(*control);
}

void Win32Window::createControl(const ControlDesign& design) {
    const ControlClass kind = controlClassOf(design.kind);
    const std::string name{design.name};
    const std::string caption{design.caption};
    const HWND hwnd = CreateWindowExA(
        kind.extendedStyle, kind.className, caption.c_str(), kind.style, pixelsFromDesign(design.left, dpi_),
        pixelsFromDesign(design.top, dpi_), pixelsFromDesign(design.width, dpi_), pixelsFromDesign(design.height, dpi_), window_.get(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(design_, design.name))), instance_, nullptr);
    if (!hwnd) throw std::runtime_error{"Cannot create the control " + name + ": " + systemReason(GetLastError())};
    controls_.push_back({&design, hwnd});

    switch (design.kind) {
    case ControlKind::List: lists_.emplace(name, Win32ListBox{hwnd}); break;
    case ControlKind::TextBox:
        // 0 lifts the control's own default limit.
        SendMessageA(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(design.maxLength), 0);
        texts_.emplace(name, Win32TextBox{hwnd});
        break;
    case ControlKind::CheckBox:
        checks_.emplace(name, Win32CheckBox{hwnd}).first->second.setValue(design.checked ? 1 : 0);
        break;
    // A label's last pixel rows reach into the text box below it, whose frame must show.
    case ControlKind::Label:
        SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    case ControlKind::Button: break;
    }
}

void Win32Window::layOutControls(int dpi) {
    dpi_ = dpi;
    for (const Control& control : controls_) {
        const ControlDesign& design = *control.design;
        SetWindowPos(control.hwnd, nullptr, pixelsFromDesign(design.left, dpi), pixelsFromDesign(design.top, dpi),
                     pixelsFromDesign(design.width, dpi), pixelsFromDesign(design.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    setFonts(dpi);
}

void Win32Window::setFonts(int dpi) {
    // The user's texts in the message font; captions in it too unless that would cut one off.
    UniqueFont textFont = fontFrom(messageFontAt(dpi));
    UniqueFont captionFont = fontFittingCaptions(messageFontAt(dpi), design_.controls, dpi);
    const BOOL redraw = IsWindowVisible(window_.get());
    for (const Control& control : controls_) {
        const HFONT font = showsCaption(control.design->kind) ? captionFont.get() : textFont.get();
        SendMessageA(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    // The controls hold the new fonts now: the old ones can go.
    textFont_ = std::move(textFont);
    captionFont_ = std::move(captionFont);
}

// Moved to a monitor of another DPI, or that monitor's scale changed.
void Win32Window::onDpiChanged(int dpi, const RECT& suggested) {
    layOutControls(dpi);
    SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32Window::control(std::string_view name) const {
    for (const Control& control : controls_)
        if (control.design->name == name) return control.hwnd;
    return nullptr;
}

const Win32Window::Control* Win32Window::findControl(HWND hwnd) const {
    for (const Control& control : controls_)
        if (control.hwnd == hwnd) return &control;
    return nullptr;
}

void Win32Window::loadAndShow(int showCommand) {
    // The list file may bring tens of thousands of entries: no redrawing while they arrive.
    setListRedraw(false);
    if (events_) events_->load();
    if (!window_) return;
    setListRedraw(true);
    if (closeRequested_) return;
    ShowWindow(window_.get(), showCommand);
    UpdateWindow(window_.get());
    restoreFocus();
    nameForScreenReaders();
}

// After the first paint, so as not to hold it up; a window never shown needs no names.
void Win32Window::nameForScreenReaders() {
    screenReaderNames_ = std::make_unique<ScreenReaderNames>();
    for (const Control& control : controls_)
        if (const std::string_view name = accessibleNameOf(design_, *control.design); !name.empty())
            screenReaderNames_->name(control.hwnd, name);
}

void Win32Window::setListRedraw(bool redraw) {
    for (const Control& control : controls_) {
        if (control.design->kind != ControlKind::List) continue;
        SendMessageA(control.hwnd, WM_SETREDRAW, redraw, 0);
        if (redraw) InvalidateRect(control.hwnd, nullptr, TRUE);
    }
}

void Win32Window::runUntilClosed() {
    while (window_ && !quitReceived_) {
        waitForInput(INFINITE);
        pumpEvents();
    }
}

void Win32Window::pumpEvents() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitReceived_ = true;
            continue;
        }
        if (window_ && IsDialogMessageA(window_.get(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Window::waitForEvents(std::chrono::microseconds timeout) {
    // The system waits in whole milliseconds: rounded up, so a wait never ends before its time.
    const auto bounded = std::clamp<std::chrono::milliseconds::rep>(
        std::chrono::ceil<std::chrono::milliseconds>(timeout).count(), 0, INFINITE - 1);
    waitForInput(static_cast<DWORD>(bounded));
}

void Win32Window::waitForInput(DWORD milliseconds) {
    if (quitReceived_) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Window::close() {
    if (closeRequested_) return;
    closeRequested_ = true;
    if (events_) events_->closeRequest();
    closeOpenDialogs();
    if (window_) DestroyWindow(window_.get());
}

TwipPoint Win32Window::place() const {
    RECT frame{};
    if (!window_ || !GetWindowRect(window_.get(), &frame)) return {};
    return {twipsFromPixels(frame.left, dpi_), twipsFromPixels(frame.top, dpi_)};
}

bool Win32Window::moveTo(TwipPoint place) {
    const auto left = pixelsFromTwips(place.left, dpi_);
    const auto top = pixelsFromTwips(place.top, dpi_);
    if (!window_ || !left || !top) return false;
    return SetWindowPos(window_.get(), nullptr, *left, *top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::placeMeetsAScreen(TwipPoint place) const {
    RECT frame{};
    const auto left = pixelsFromTwips(place.left, dpi_);
    const auto top = pixelsFromTwips(place.top, dpi_);
    if (!window_ || !left || !top || !GetWindowRect(window_.get(), &frame)) return false;
    const long width = frame.right - frame.left;
    const long height = frame.bottom - frame.top;
    if (*left > std::numeric_limits<LONG>::max() - width || *top > std::numeric_limits<LONG>::max() - height)
        return false;
    const RECT there{*left, *top, *left + width, *top + height};
    return MonitorFromRect(&there, MONITOR_DEFAULTTONULL) != nullptr;
}

void Win32Window::messageBox(const std::string& text) {
    showMessageBox(window_.get(), text, appTitle_, MB_OK);
}

std::int32_t Win32Window::showFileDialog(FileDialogKind kind, OpenFileName& record) {
    return win32::showFileDialog(kind, record);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->handleMessage(hwnd, message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: onCommand(wParam, lParam); return 0;
    case WM_VKEYTOITEM: return onListKey(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORLISTBOX: return listColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE: close(); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    // The session ends once this returns: the close, and its saving, runs now.
    case WM_ENDSESSION:
        if (wParam) close();
        return 0;
    case WM_ACTIVATE: onActivate(wParam); return 0;
    // Asked before a change of DPI: the frame that holds the client area at the new one.
    case WM_GETDPISCALEDSIZE:
        *reinterpret_cast<SIZE*>(lParam) = frameSize(static_cast<int>(wParam));
        return TRUE;
    case WM_DPICHANGED: onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_SETFOCUS: restoreFocus(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        static_cast<void>(window_.release());
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Win32Window::onCommand(WPARAM wParam, LPARAM lParam) {
    const Control* sender = findControl(reinterpret_cast<HWND>(lParam));
    if (!sender || !events_ || closeRequested_ || LOWORD(wParam) != controlId(design_, sender->design->name)) return;
    const int notification = HIWORD(wParam);
    if (sender->design->kind == ControlKind::Button && notification == BN_CLICKED) events_->click(sender->design->name);
    if (sender->design->kind == ControlKind::List && notification == LBN_DBLCLK)
        events_->doubleClick(sender->design->name);
}

// A list asks before it handles a key (LBS_WANTKEYBOARDINPUT): Delete alone is its owner's; -2 says
// the key was handled, -1 leaves it to the list.
LRESULT Win32Window::onListKey(WORD key, HWND list) {
    const Control* sender = findControl(list);
    const bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (!sender || key != VK_DELETE || modified) return -1;
    if (events_ && !closeRequested_) events_->keyPress(sender->design->name, ControlKey::Delete);
    return -2;
}

LRESULT Win32Window::listColour(HDC dc, HWND list) {
    const Control* control = findControl(list);
    if (!control || !control->design->buttonFaceBack)
        return DefWindowProcA(window_.get(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(list));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// As a dialog does: the focus leaves with the window and comes back to the same control.
void Win32Window::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_.get(), focus)) lastFocus_ = focus;
        return;
    }
    if (!HIWORD(wParam)) restoreFocus();
}

void Win32Window::restoreFocus() {
    if (!window_) return;
    HWND target = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : GetNextDlgTabItem(window_.get(), nullptr, FALSE);
    if (target) SetFocus(target);
}

}  // namespace tav::win32
