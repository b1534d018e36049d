#include "platform/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <windowsx.h>

#include "platform/portable/accessible_name.h"
#include "platform/portable/caption_fitting.h"
#include "platform/portable/twips.h"
#include "platform/win32/caption_font.h"
#include "platform/win32/dpi.h"
#include "platform/win32/entry_dialog.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_close.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/screen_reader_names.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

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
    case ControlKind::List:
        lists_.emplace(name, Win32ListBox{hwnd});
        break;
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
    makeDragLists();
    setListRedraw(true);
    if (closeRequested_) return;
    ShowWindow(window_.get(), showCommand);
    UpdateWindow(window_.get());
    restoreFocus();
    nameForScreenReaders();
}

// The common controls' drag list: its items are dragged with the mouse, the owner told. Made once
// the list file is loaded, as Wine's drag list slows the adding of each item many times over.
void Win32Window::makeDragLists() {
    for (const Control& control : controls_) {
        if (control.design->kind == ControlKind::List && control.design->itemsMovable && MakeDragList(control.hwnd))
            dragListMessage_ = RegisterWindowMessageA(DRAGLISTMSGSTRING);
    }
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
    checkWatchedFile();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitReceived_ = true;
            continue;
        }
        if (takeListSystemKey(message)) continue;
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
    HANDLE watch = folderWatch_.get();
    MsgWaitForMultipleObjectsEx(watch ? 1 : 0, watch ? &watch : nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// The folder's change tells of the file's too, also of one replaced by a rename.
void Win32Window::watchFile(const std::string& path) {
    const std::size_t separator = path.find_last_of('\\');
    const std::string folder = separator == std::string::npos ? std::string{"."} : path.substr(0, separator + 1);
    const HANDLE watch = FindFirstChangeNotificationW(
        wideFromUtf8(folder).c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (watch != INVALID_HANDLE_VALUE) folderWatch_.reset(watch);
}

void Win32Window::checkWatchedFile() {
    if (!folderWatch_ || WaitForSingleObject(folderWatch_.get(), 0) != WAIT_OBJECT_0) return;
    if (!FindNextChangeNotification(folderWatch_.get())) folderWatch_.reset();
    if (events_ && !closeRequested_) events_->watchedFileChanged();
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
    const ModalOwnerKeptClosable closable{window_.get()};
    showMessageBox(window_.get(), text, appTitle_, MB_OK);
}

bool Win32Window::askYesNo(const std::string& text) {
    if (closeRequested_) return false;
    const ModalOwnerKeptClosable closable{window_.get()};
    return showMessageBox(window_.get(), text, appTitle_, MB_YESNO) == IDYES && !closeRequested_;
}

// Items are numbered from 1: TrackPopupMenu's 0 is a menu dismissed.
std::optional<int> Win32Window::showMenu(std::span<const MenuItem> items) {
    if (closeRequested_ || !window_) return std::nullopt;
    const UniqueMenu menu{CreatePopupMenu()};
    if (!menu) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i)
        AppendMenuA(menu.get(), MF_STRING | (items[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1, items[i].caption.c_str());
    POINT at{};
    if (menuAt_) at = *menuAt_;
    else GetCursorPos(&at);
    const auto chosen = static_cast<int>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_.get(), nullptr));
    if (chosen <= 0 || closeRequested_) return std::nullopt;
    return chosen - 1;
}

bool Win32Window::editEntry(EntryDialog& dialog) {
    if (closeRequested_ || !window_) return false;
    const ModalOwnerKeptClosable closable{window_.get()};
    return runEntryDialog(window_.get(), instance_, appTitle_, dialog) && !closeRequested_;
}

std::int32_t Win32Window::showFileDialog(FileDialogKind kind, OpenFileName& record) {
    const ModalOwnerKeptClosable closable{window_.get()};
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
    case WM_CLOSE: userClose(); return 0;
    case WM_CONTEXTMENU: onContextMenu(reinterpret_cast<HWND>(wParam), lParam); return 0;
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
    default:
        if (dragListMessage_ != 0 && message == dragListMessage_) {
            const auto* drag = reinterpret_cast<const DRAGLISTINFO*>(lParam);
            return onDragList(*drag, drag->hWnd);
        }
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The title bar's close, Alt+F4, the system menu: the owner hears of it, then the window closes.
// Asked again while the owner's question is open, it closes at once.
void Win32Window::userClose() {
    if (closeRequested_) return;
    if (!userClosing_ && events_) {
        userClosing_ = true;
        events_->userClose();
        userClosing_ = false;
    }
    close();
}

void Win32Window::deliverKey(const Control& list, ControlKey key) {
    if (events_ && !closeRequested_) events_->keyPress(list.design->name, key);
}

bool Win32Window::takeListSystemKey(const MSG& message) {
    if (message.message != WM_SYSKEYDOWN || (message.wParam != VK_UP && message.wParam != VK_DOWN)) return false;
    const Control* list = findControl(message.hwnd);
    if (!list || list->design->kind != ControlKind::List) return false;
    deliverKey(*list, message.wParam == VK_UP ? ControlKey::MoveUp : ControlKey::MoveDown);
    return true;
}

// From the mouse the item under the pointer is selected first; from the keyboard (-1) the menu
// opens at the selected item.
void Win32Window::onContextMenu(HWND list, LPARAM at) {
    const Control* sender = findControl(list);
    if (!sender || sender->design->kind != ControlKind::List || !events_ || closeRequested_) return;
    POINT place{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        RECT row{};
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (selected < 0 || SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&row)) == LB_ERR)
            GetClientRect(list, &row);
        place = {row.left, row.bottom};
        ClientToScreen(list, &place);
    } else {
        POINT inList = place;
        ScreenToClient(list, &inList);
        const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(inList.x, inList.y));
        if (HIWORD(hit) == 0) SendMessageA(list, LB_SETCURSEL, LOWORD(hit), 0);
    }
    menuAt_ = place;
    events_->contextMenu(sender->design->name);
    menuAt_.reset();
}

// The drag list's steps; the drop tells the owner of a move, which it makes itself.
LRESULT Win32Window::onDragList(const DRAGLISTINFO& drag, HWND list) {
    const Control* sender = findControl(list);
    if (!sender) return FALSE;
    const int under = LBItemFromPt(list, drag.ptCursor, TRUE);
    switch (drag.uNotification) {
    case DL_BEGINDRAG:
        draggedFrom_ = under;
        return draggedFrom_ >= 0 && !closeRequested_;
    case DL_DRAGGING:
        DrawInsert(window_.get(), list, under);
        return under >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
    case DL_DROPPED: {
        DrawInsert(window_.get(), list, -1);
        const int from = std::exchange(draggedFrom_, -1);
        // Dropped above the item it passed, the item lands before it: the insert mark's place.
        const int to = under > from ? under - 1 : under;
        if (from >= 0 && under >= 0 && events_ && !closeRequested_) events_->itemDragged(sender->design->name, from, to);
        return 0;
    }
    case DL_CANCELDRAG:
        DrawInsert(window_.get(), list, -1);
        draggedFrom_ = -1;
        return 0;
    default: return 0;
    }
}

void Win32Window::onCommand(WPARAM wParam, LPARAM lParam) {
    // Enter reaches no control: the dialog manager makes it IDOK. On a list it is the list's owner's.
    if (LOWORD(wParam) == IDOK && lParam == 0) {
        const Control* focused = findControl(GetFocus());
        if (focused && focused->design->kind == ControlKind::List) deliverKey(*focused, ControlKey::Enter);
        return;
    }
    const Control* sender = findControl(reinterpret_cast<HWND>(lParam));
    if (!sender || !events_ || closeRequested_ || LOWORD(wParam) != controlId(design_, sender->design->name)) return;
    const int notification = HIWORD(wParam);
    if (sender->design->kind == ControlKind::Button && notification == BN_CLICKED) events_->click(sender->design->name);
    if (sender->design->kind == ControlKind::List && notification == LBN_DBLCLK)
        events_->doubleClick(sender->design->name);
}

// A list asks before it handles a key (LBS_WANTKEYBOARDINPUT): Delete and F2 alone are its owner's;
// -2 says the key was handled, -1 leaves it to the list.
LRESULT Win32Window::onListKey(WORD key, HWND list) {
    const Control* sender = findControl(list);
    const bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (!sender || (key != VK_DELETE && key != VK_F2) || modified) return -1;
    deliverKey(*sender, key == VK_DELETE ? ControlKey::Delete : ControlKey::F2);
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
