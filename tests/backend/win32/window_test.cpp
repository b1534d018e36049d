// The Win32 main window built for real from the control table.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_dialog_record.h"
#include "platform/portable/twips.h"
#include "platform/win32/dpi.h"
#include "platform/win32/win32_window.h"
#include "ui/main_window_design.h"

namespace tav::win32 {
namespace {

// The DPI that scripts/test-windows set in the prefix (TAVROLIN_TEST_DPI), or the system's.
int expectedDpi() {
    // Taken from outside where it can be, since systemDpi() is itself compared with this value in
    // TheWindowIsLaidOutAtTheDpiOfItsScreen.
    if (const char* set = std::getenv("TAVROLIN_TEST_DPI")) return std::atoi(set);
    return systemDpi();
}

NONCLIENTMETRICSA systemMetrics() {
    NONCLIENTMETRICSA metrics{};
    // The system tells the version of the structure by its size, so this must be set before the
    // call.
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics;
}

// Notes down what the window reports, for the tests to compare afterwards. The window pointer must
// be set before a load or a close request can arrive, as both handlers ask the window about its
// state.
struct RecordedEvents : WindowEvents {
    void load() override {
        ++loads;
        // Sampled inside the callback: once loadAndShow() has returned, the window is visible and
        // the answer would be lost.
        visibleDuringLoad = IsWindowVisible(window->hwnd());
        // Lets a test act in the middle of the load, for instance fill the list or close the
        // window.
        if (onLoad) onLoad();
    }
    void closeRequest() override {
        ++closeRequests;
        // Shows that the request comes before the destruction, while the owner can still read the
        // window's controls.
        windowAliveAtClose = IsWindow(window->hwnd());
    }
    void click(std::string_view control) override { clicks.emplace_back(control); }
    void doubleClick(std::string_view control) override { doubleClicks.emplace_back(control); }
    void keyPress(std::string_view control, ControlKey key) override {
        // Delete is recorded twice, here by control alone and below with its key, so a test may
        // compare whichever list suits it.
        if (key == ControlKey::Delete) deletes.emplace_back(control);
        keys.emplace_back(std::string{control}, key);
    }
    void userClose() override {
        ++userCloses;
        // Keeps the order of the two events: 0 here means that the user's close was told before
        // any close request ran.
        closeRequestsAtUserClose = closeRequests;
    }
    void contextMenu(std::string_view control) override { menus.emplace_back(control); }
    void watchedFileChanged() override { ++fileChanges; }

    Win32Window* window = nullptr;
    std::vector<std::pair<std::string, ControlKey>> keys;
    int userCloses = 0;
    // Starts at -1, so that a user close that was never reported cannot pass for one reported in
    // the right order.
    int closeRequestsAtUserClose = -1;
    std::vector<std::string> menus;
    int fileChanges = 0;
    std::function<void()> onLoad;
    int loads = 0;
    int closeRequests = 0;
    // Starts at the failing value, as does windowAliveAtClose: if the callback never ran, the test
    // that reads the flag fails rather than passes by default.
    bool visibleDuringLoad = true;
    bool windowAliveAtClose = false;
    std::vector<std::string> clicks;
    std::vector<std::string> doubleClicks;
    std::vector<std::string> deletes;
};

// Each test gets a fixture of its own, and with it a new window that is built but not yet loaded
// or shown. Tests that need the focus or a visible window call loadAndShow() first; the others
// send messages straight to the hidden controls.
class WindowTest : public testing::Test {
protected:
    WindowTest() {
        events.window = &window;
        window.setEvents(events);
    }
    ~WindowTest() override {
        // A WM_QUIT left by a closed window must not end the next test's loop.
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    RECT clientRectOf(HWND control) const {
        RECT rect{};
        GetWindowRect(control, &rect);
        // The RECT is passed as its two corner points and mapped from the screen (the null window)
        // to the client area, where the table's left and top are measured.
        MapWindowPoints(nullptr, window.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    std::string classOf(HWND hwnd) const {
        char name[64]{};
        GetClassNameA(hwnd, name, sizeof(name));
        return name;
    }
    std::string textOf(HWND hwnd) const {
        char text[256]{};
        GetWindowTextA(hwnd, text, sizeof(text));
        return text;
    }
    LONG styleOf(HWND hwnd) const { return GetWindowLongA(hwnd, GWL_STYLE); }
    int captionWidth(HWND hwnd, HFONT font, std::string_view caption) const {
        const HDC dc = GetDC(hwnd);
        const HGDIOBJ previous = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &extent);
        // The control's font must be out of the device context again before the context is given
        // back.
        SelectObject(dc, previous);
        ReleaseDC(hwnd, dc);
        return extent.cx;
    }
    int px(int twips, int dpi) const { return pixelsFromDesign(twips, dpi); }

    // Every control where the table puts it at that DPI, in its class, with its caption, in the
    // message font drawn at that DPI, shrunk for captions until each fits its control.
    void expectControlsLaidOutAt(int dpi) const {
        // The expected font is worked out here from the system's metrics, not asked of the window,
        // so that a wrong font in the window shows.
        const LOGFONTA messageFont = systemMetrics().lfMessageFont;
        // The metrics hold the height for the system's DPI. At a system DPI of 96, a height of -12
        // becomes -12 * 144 / 96 = -18 for a window at 144.
        const LONG textHeight = MulDiv(messageFont.lfHeight, dpi, systemDpi());
        for (const ControlDesign& control : design.controls) {
            SCOPED_TRACE(std::string{control.name} + " at " + std::to_string(dpi) + " DPI");
            const HWND hwnd = window.control(control.name);
            // An ASSERT in a helper leaves only the helper: the calling test goes on, already
            // marked as failed.
            ASSERT_NE(hwnd, nullptr);
            EXPECT_EQ(GetDlgCtrlID(hwnd), controlId(design, control.name));
            const RECT rect = clientRectOf(hwnd);
            EXPECT_EQ(rect.left, px(control.left, dpi));
            EXPECT_EQ(rect.top, px(control.top, dpi));
            // The width is converted on its own rather than as the difference of two converted
            // edges, which could differ by a pixel through rounding.
            EXPECT_EQ(rect.right - rect.left, px(control.width, dpi));
            EXPECT_EQ(rect.bottom - rect.top, px(control.height, dpi));

            LOGFONTA font{};
            const auto hfont = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
            ASSERT_NE(hfont, nullptr);
            GetObjectA(hfont, sizeof(font), &font);
            EXPECT_STREQ(font.lfFaceName, messageFont.lfFaceName);
            // Lists and text boxes carry content of any length, so their font is not shrunk and
            // the height must match exactly.
            if (control.kind == ControlKind::List || control.kind == ControlKind::TextBox) {
                EXPECT_EQ(font.lfHeight, textHeight);
            } else {
                // A negative lfHeight is a character height, so sizes are compared by magnitude:
                // -10 is a smaller font than -12.
                EXPECT_LE(std::abs(font.lfHeight), std::abs(textHeight));
                EXPECT_LE(captionWidth(hwnd, hfont, control.caption), rect.right - rect.left) << "the caption is cut off";
            }
        }
    }

    // Members are initialised in the order they stand here, so the design must come before the
    // window that is built from it.
    const WindowDesign& design = mainWindowDesign();
    const int dpi = expectedDpi();
    Win32Window window{design, GetModuleHandleA(nullptr)};
    RecordedEvents events;
};

TEST_F(WindowTest, FrameIsFixedWithMinimizeAndNoMaximizeAndTheClientAreaFromTwips) {
    // The thick frame would let the user resize the window and the maximize box would enlarge it,
    // while the controls lie at fixed places from the table.
    const LONG style = styleOf(window.hwnd());
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(textOf(window.hwnd()), "Quellmar Tavrolin");

    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    RECT client{};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, px(design.clientWidth, dpi));
    EXPECT_EQ(client.bottom, px(design.clientHeight, dpi));
    POINT origin{0, 0};
    ClientToScreen(window.hwnd(), &origin);
    // The design's left and top place the client area, not the outer frame, so it is the client
    // origin that is mapped to the screen. place() and moveTo() work with the outer corner
    // instead.
    EXPECT_EQ(origin.x, px(design.designLeft, dpi));
    EXPECT_EQ(origin.y, px(design.designTop, dpi));
}

// The manifest makes the program DPI-aware: it draws at the DPI set for the screen, unscaled.
TEST_F(WindowTest, TheWindowIsLaidOutAtTheDpiOfItsScreen) {
    // Three views of the DPI have to agree: the system's, the one of the window's handle and the
    // one the window object keeps for its layout.
    EXPECT_EQ(systemDpi(), dpi);
    EXPECT_EQ(dpiOf(window.hwnd()), dpi);
    EXPECT_EQ(window.dpi(), dpi);
    expectControlsLaidOutAt(dpi);
}

// The manifest's other half: the controls run the window procedures of comctl32's themed
// version 6, the side-by-side assembly, not those of the system folder's old one.
TEST_F(WindowTest, TheControlsAreTheThemedCommonControls) {
    // One control of each kind: a button, a check box, a text box, a list and a label.
    for (const std::string_view name : {control::Command1, control::Check1, control::txtApp, control::List1, control::Label1}) {
        SCOPED_TRACE(name);
        const auto procedure = reinterpret_cast<LPCSTR>(GetWindowLongPtrW(window.control(name), GWLP_WNDPROC));
        HMODULE owner = nullptr;
        // The flags make the call take an address inside a module instead of a module's name, and
        // leave the reference count alone, so there is nothing to free afterwards.
        ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                       procedure, &owner));
        char file[MAX_PATH]{};
        GetModuleFileNameA(owner, file, MAX_PATH);
        // The search is case-sensitive, so the path is lowered first. It stops after "6." and so
        // accepts any minor version of the assembly.
        EXPECT_NE(std::string{CharLowerA(file)}.find("microsoft.windows.common-controls_6595b64144ccf1df_6."),
                  std::string::npos) << file;
    }
}

// Moved to a monitor of another scale: the frame the system asks for holds the client area at the
// new DPI, the suggested rectangle is taken, and the controls and fonts follow; the place stays in twips.
TEST_F(WindowTest, AChangeOfDpiTakesTheSuggestedFrameAndLaysTheControlsOutAgain) {
    window.loadAndShow(SW_SHOWNORMAL);
    // A step up that still fits the 1080 lines of the test screen at 144 DPI.
    for (const int newDpi : {dpi + 24, dpi}) {
        SCOPED_TRACE(newDpi);
        SIZE frame{};
        // The system sends this message before it changes a window's DPI. The window fills in the
        // outer size it wants and answers TRUE; on FALSE the system would scale the old size
        // linearly, which need not fit the client area.
        ASSERT_TRUE(SendMessageA(window.hwnd(), WM_GETDPISCALEDSIZE, newDpi, reinterpret_cast<LPARAM>(&frame)));
        // Built as the system builds it: a corner of the system's choosing with the size that the
        // window has just asked for.
        RECT suggested{40, 30, 40 + frame.cx, 30 + frame.cy};
        // The new DPI goes in both words, for the horizontal and the vertical axis, which are
        // equal on Windows.
        SendMessageA(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));

        RECT now{};
        GetWindowRect(window.hwnd(), &now);
        EXPECT_TRUE(EqualRect(&now, &suggested));
        EXPECT_GT(frame.cx, px(design.clientWidth, newDpi));
        EXPECT_GT(frame.cy, px(design.clientHeight, newDpi));
        // Wine draws the frame at the screen's real DPI only, so only there must the client area fit exactly.
        if (newDpi == dpi) {
            RECT client{};
            GetClientRect(window.hwnd(), &client);
            EXPECT_EQ(client.right, px(design.clientWidth, newDpi));
            EXPECT_EQ(client.bottom, px(design.clientHeight, newDpi));
        }
        EXPECT_EQ(window.dpi(), newDpi);
        expectControlsLaidOutAt(newDpi);

        // An inch is 1440 twips, so this corner lies one inch across and half an inch down: at 120
        // DPI that is pixel 120, 60. The same twips must give other pixels on each round.
        ASSERT_TRUE(window.moveTo({1440, 720}));
        GetWindowRect(window.hwnd(), &now);
        EXPECT_EQ(now.left, newDpi);
        EXPECT_EQ(now.top, newDpi / 2);
        EXPECT_FLOAT_EQ(window.place().left, 1440);
    }
}

TEST_F(WindowTest, EveryControlHasItsClassAndCaption) {
    for (const ControlDesign& control : design.controls) {
        SCOPED_TRACE(std::string{control.name});
        const HWND hwnd = window.control(control.name);
        // A check box is a window of the Button class too, told apart by its style alone. A kind
        // that is missing here makes at() throw, which fails the test.
        const std::map<ControlKind, std::string> classes{{ControlKind::List, "ListBox"},
                                                         {ControlKind::Button, "Button"},
                                                         {ControlKind::CheckBox, "Button"},
                                                         {ControlKind::TextBox, "Edit"},
                                                         {ControlKind::Label, "Static"}};
        // Window class names do not depend on case, so the comparison does not either.
        EXPECT_STRCASEEQ(classOf(hwnd).c_str(), classes.at(control.kind).c_str());
        // A list has items rather than a caption, so its window text is not compared.
        if (control.kind != ControlKind::List) {
            EXPECT_EQ(textOf(hwnd), control.caption);
        }
    }
}

TEST_F(WindowTest, ControlsStartWithTheirDefaultsAndLimits) {
    EXPECT_EQ(window.checkBox(tav::control::Check1).value(), 0);
    EXPECT_EQ(window.checkBox(tav::control::Check2).value(), 1);
    EXPECT_EQ(window.textBox(tav::control::txtDelay).text(), "600");
    EXPECT_EQ(SendMessageA(window.control(tav::control::txtDelay), EM_GETLIMITTEXT, 0, 0), 5);
    // An edit control starts with a limit of roughly 32,000 characters, so a figure this high
    // shows that the window has raised it for paths and command lines of any length.
    EXPECT_GT(SendMessageA(window.control(tav::control::txtApp), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
    EXPECT_GT(SendMessageA(window.control(tav::control::txtCommands), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);

    // Without LBS_NOTIFY the list would send no double click to its parent, and LBS_SORT would put
    // entries elsewhere than at the positions asked for. LBS_NOINTEGRALHEIGHT keeps the height
    // from the table; otherwise the list shrinks to whole rows and expectControlsLaidOutAt()
    // fails.
    const LONG listStyle = styleOf(window.control(tav::control::List1));
    EXPECT_TRUE(listStyle & LBS_NOTIFY);
    EXPECT_FALSE(listStyle & LBS_SORT);
    EXPECT_FALSE(listStyle & LBS_MULTIPLESEL);
    EXPECT_TRUE(listStyle & LBS_NOINTEGRALHEIGHT);
}

TEST_F(WindowTest, TypingASixthCharacterIntoTheDelayHasNoEffect) {
    const HWND delay = window.control(tav::control::txtDelay);
    // The caret goes behind the three characters of "600". With a limit of five, two of the three
    // typed digits still fit, which gives "60012".
    SendMessageA(delay, EM_SETSEL, 3, 3);
    for (const char c : std::string{"123"}) SendMessageA(delay, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(window.textBox(tav::control::txtDelay).text(), "60012");
}

TEST_F(WindowTest, NoButtonIsADefaultButton) {
    for (const ControlDesign& control : design.controls) {
        if (control.kind != ControlKind::Button) continue;
        SCOPED_TRACE(std::string{control.name});
        // The button type is a number in the low bits, not a flag, so it is masked out and
        // compared whole.
        EXPECT_EQ(styleOf(window.control(control.name)) & BS_TYPEMASK, BS_PUSHBUTTON);
    }
    // The dialog manager is asked as well: a default button known to it would be pressed by Enter
    // from other controls, even if no button had the style.
    EXPECT_NE(HIWORD(SendMessageA(window.hwnd(), DM_GETDEFID, 0, 0)), DC_HASDEFID);
}

TEST_F(WindowTest, TabMovesTheFocusInTheTableOrderPassingOverLabels) {
    window.loadAndShow(SW_SHOWNORMAL);
    // The walk below starts from the focus, so it is worth stopping at once if the load did not
    // put it on the list.
    ASSERT_EQ(GetFocus(), window.control(tav::control::List1));
    std::vector<std::string> expected;
    for (const ControlDesign& control : design.controls)
        if (control.kind != ControlKind::Label) expected.emplace_back(control.name);
    expected.push_back("List1");  // and round again

    std::vector<std::string> visited{"List1"};
    // Starts at 1 because List1 is already in the visited list. With n stops the expected list has
    // n + 1 names, so n steps are taken and the last one wraps around to List1.
    for (std::size_t step = 1; step < expected.size(); ++step) {
        const HWND next = GetNextDlgTabItem(window.hwnd(), GetFocus(), FALSE);
        SetFocus(next);
        // The stop is named by comparing handles. A focus on something outside the table adds no
        // name, and the two lists then differ.
        for (const ControlDesign& control : design.controls)
            if (window.control(control.name) == GetFocus()) visited.emplace_back(control.name);
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(WindowTest, EnterAndEscInATextBoxOrOnAButtonStartNothing) {
    window.loadAndShow(SW_SHOWNORMAL);
    for (const std::string_view name : {control::txtApp, control::Command1, control::Command7}) {
        SetFocus(window.control(name));
        for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
            // Posted, not sent: only a message taken from the queue passes through the window's
            // loop, where the dialog manager turns Enter and Esc into commands.
            PostMessageA(window.control(name), WM_KEYDOWN, key, 0);
            // The two top bits mark a key that was down and is now released, as in a real key-up
            // message.
            PostMessageA(window.control(name), WM_KEYUP, key, 0xC0000000);
            window.pumpEvents();
        }
    }
    EXPECT_TRUE(events.clicks.empty());
    // Esc reaches a dialog-like window as IDCANCEL, which must not be taken for a close.
    EXPECT_FALSE(window.isClosed());
}

TEST_F(WindowTest, ButtonClicksAndTheLaunchListDoubleClickReachTheEvents) {
    SendMessageA(window.control(tav::control::Command4), BM_CLICK, 0, 0);
    SendMessageA(window.control(tav::control::Check1), BM_CLICK, 0, 0);  // a check box only changes itself
    // The notification a list sends on a double click, built by hand: the control's number in the
    // low word, the code in the high word and the list's handle beside them.
    SendMessageA(window.hwnd(), WM_COMMAND, MAKEWPARAM(controlId(design, tav::control::List1), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(window.control(tav::control::List1)));
    EXPECT_EQ(events.clicks, std::vector<std::string>{"Command4"});
    EXPECT_EQ(events.doubleClicks, std::vector<std::string>{"List1"});
    // The box started at 0, so one click turns it to 1, and the click list above shows that this
    // was not reported.
    EXPECT_EQ(window.checkBox(tav::control::Check1).value(), 1);
}

// Delete alone on a list is its owner's; with Shift held it is not, and other keys stay the list's.
TEST_F(WindowTest, DeleteOnAListReachesTheEventsByName) {
    window.listBox(tav::control::List1).append("a");
    window.listBox(tav::control::List1).append("b");
    const auto press = [&](std::string_view list, WPARAM key, bool shift) {
        // The key table belongs to this thread, and GetKeyState() reads it. SendMessageA runs the
        // list's procedure before it returns, so the altered table is in force exactly while the
        // key is handled.
        BYTE keys[256]{};
        GetKeyboardState(keys);
        // The high bit of an entry means that the key is down.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(window.control(list), WM_KEYDOWN, key, 0);
        // Shift is released again, or it would still count as held in the presses that follow.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    press(tav::control::List1, VK_DELETE, false);
    press(tav::control::List2, VK_DELETE, false);
    press(tav::control::List1, VK_DELETE, true);
    // Three presses but two reports: the one with Shift held is missing.
    EXPECT_EQ(events.deletes, (std::vector<std::string>{"List1", "List2"}));
    SendMessageA(window.control(tav::control::List1), LB_SETCURSEL, 0, 0);
    press(tav::control::List1, VK_DOWN, false);
    EXPECT_EQ(window.listBox(tav::control::List1).selected(), 1) << "the arrows still move the selection";
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 2) << "the backend itself deletes nothing";
}

TEST_F(WindowTest, TheLogListIsPaintedOnTheButtonFaceColour) {
    const auto colourOf = [&](std::string_view list) {
        const HWND hwnd = window.control(list);
        const HDC dc = GetDC(hwnd);
        // The message a list sends its parent before it paints. The brush returned fills the empty
        // area, while the colour set in the device context lies behind the text; if only one were
        // changed, the rows would stand out from the background.
        const auto brush = SendMessageA(window.hwnd(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(hwnd));
        // Has to be read before the context is released, since the colour is a state of that
        // context.
        const COLORREF back = GetBkColor(dc);
        ReleaseDC(hwnd, dc);
        return std::pair{reinterpret_cast<HBRUSH>(brush), back};
    };
    const auto [logBrush, logBack] = colourOf(control::List2);
    EXPECT_EQ(logBrush, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(logBack, GetSysColor(COLOR_BTNFACE));
    // The launch list is the counter-check: the colour must not be given to both lists.
    EXPECT_NE(colourOf(control::List1).first, GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(WindowTest, ListsKeepEveryByteAppendWithoutSelectingAndRemoveClearsTheSelection) {
    ListBox& list = window.listBox(tav::control::List1);
    // The length is given because a string built from the bare literal would end at the NUL. The
    // native list's text ends there too, so the full bytes have to come from somewhere other than
    // LB_GETTEXT.
    const std::string withNul{"a\0b", 3};
    for (const std::string& text : {std::string{"first"}, withNul, std::string{"\xE9t\xE9"}}) list.append(text);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1), withNul);
    EXPECT_EQ(list.item(2), "\xE9t\xE9");
    EXPECT_FALSE(list.selected());

    SendMessageA(window.control(tav::control::List1), LB_SETCURSEL, 2, 0);
    EXPECT_EQ(list.selected(), 2);
    list.removeAt(0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0), withNul);
    // The selected item was at 2 and has moved to 1, but the selection is dropped rather than
    // moved along with it.
    EXPECT_FALSE(list.selected());
    // The native control is asked directly as well: the list object and the control on the screen
    // must hold the same number of items.
    EXPECT_EQ(SendMessageA(window.control(tav::control::List1), LB_GETCOUNT, 0, 0), 2);
    // A position outside the list changes nothing, the selection included.
    SendMessageA(window.control(tav::control::List1), LB_SETCURSEL, 1, 0);
    // With two items left the valid positions are 0 and 1, so 2 is the first one past the end. The
    // selection set above must survive all three calls.
    for (const int position : {-1, 2, 5}) list.removeAt(position);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(SendMessageA(window.control(tav::control::List1), LB_GETCOUNT, 0, 0), 2);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WindowTest, ALoadOfMoreThan32767EntriesShowsThemAll) {
    events.onLoad = [&] {
        // 32767 is the largest signed 16-bit number; a count or position cut to 16 bits anywhere
        // on the way would fail with 40000 items.
        for (int i = 0; i < 40000; ++i) window.listBox(tav::control::List1).append("entry " + std::to_string(i));
    };
    window.loadAndShow(SW_SHOWNORMAL);
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 40000);
    EXPECT_EQ(SendMessageA(window.control(tav::control::List1), LB_GETCOUNT, 0, 0), 40000);
    char last[32]{};
    // Reads the last item from the native list. "entry 39999" takes 12 bytes with its NUL, well
    // within the buffer.
    SendMessageA(window.control(tav::control::List1), LB_GETTEXT, 39999, reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(last, "entry 39999");
}

TEST_F(WindowTest, PlaceIsTheOuterCornerInTwipsAndMovesRoundTrip) {
    RECT frame{};
    GetWindowRect(window.hwnd(), &frame);
    EXPECT_FLOAT_EQ(window.place().left, twipsFromPixels(frame.left, dpi));
    EXPECT_FLOAT_EQ(window.place().top, twipsFromPixels(frame.top, dpi));

    // The target is made from whole pixels so that the way to pixels and back loses nothing. At 96
    // DPI a pixel is 15 twips, so this is the point 1500, 750.
    const TwipPoint target{twipsFromPixels(100, dpi), twipsFromPixels(50, dpi)};
    ASSERT_TRUE(window.moveTo(target));
    EXPECT_FLOAT_EQ(window.place().left, target.left);
    EXPECT_FLOAT_EQ(window.place().top, target.top);
    RECT moved{};
    GetWindowRect(window.hwnd(), &moved);
    EXPECT_EQ(moved.right - moved.left, frame.right - frame.left);  // no resize
}

TEST_F(WindowTest, PlacesBeyondThePixelRangeAreRefusedAndFarPlacesMeetNoScreen) {
    const TwipPoint before = window.place();
    // A valid float, but far beyond what a pixel coordinate can hold. The move must be refused
    // before any conversion, and the window stays where it was.
    EXPECT_FALSE(window.moveTo({3e38f, 0}));
    EXPECT_FALSE(window.moveTo({0, -3e38f}));
    EXPECT_FLOAT_EQ(window.place().left, before.left);
    EXPECT_TRUE(window.placeMeetsAScreen({0, 0}));
    // About 667,000 pixels to the left at 96 DPI: a coordinate that can be expressed but lies on
    // no screen. The next case cannot be turned into pixels at all, and gets the same answer.
    EXPECT_FALSE(window.placeMeetsAScreen({-1e7f, -1e7f}));
    EXPECT_FALSE(window.placeMeetsAScreen({3e38f, 0}));
}

TEST_F(WindowTest, TheLoadRunsHiddenAndTheWindowIsShownAfterIt) {
    window.loadAndShow(SW_SHOWNORMAL);
    EXPECT_EQ(events.loads, 1);
    EXPECT_FALSE(events.visibleDuringLoad);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
}

TEST_F(WindowTest, ACloseDuringTheLoadNeverShowsTheWindowAndEndsTheLoop) {
    // The close comes from inside the load callback, with loadAndShow() still on the stack, so the
    // window is gone when the callback returns and must not be touched or shown after that.
    events.onLoad = [&] { window.close(); };
    window.loadAndShow(SW_SHOWNORMAL);
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_TRUE(events.windowAliveAtClose);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.hwnd(), nullptr);
    window.runUntilClosed();  // returns: the window is gone
}

// Kept outside the functions because the timer callbacks are plain function pointers and their
// lambdas cannot capture anything.
bool boxLeftOpen = false;

// Opens a box of the window's, the close (WM_CLOSE or SC_CLOSE as the timer's id) posted to the
// window once it is up. Had the close left the box open, a later timer ends it rather than hang.
void closedWhileOpen(Win32Window& w, UINT message, const std::function<void()>& open) {
    SetTimer(w.hwnd(), message, 300, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        // A window timer repeats until it is killed, and each further tick would post another
        // close.
        KillTimer(hwnd, id);
        if (id == WM_CLOSE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        else PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    boxLeftOpen = false;
    // A timer without a window gets its number from the system, so the returned value must be kept
    // to stop it below.
    const UINT_PTR rescue = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
        boxLeftOpen = true;
        // Destroying the windows of the thread ends whatever modal loop is running.
        // DestroyWindow's result is also the answer to the enumeration: nonzero goes on to the
        // next window.
        EnumThreadWindows(GetCurrentThreadId(), [](HWND box, LPARAM) { return DestroyWindow(box); }, 0);
    });
    // Does not return until the box is gone. Both timers are set beforehand because from here on
    // only the box's own loop dispatches messages.
    open();
    KillTimer(nullptr, rescue);
}

// A filled-in dialog for tests that only press a button. Its check returns an empty optional, with
// which OK goes through.
EntryDialog anEntryDialog() {
    return {"Edit Entry", {"Application to Launch", "Delay", "Commands (comma separated)"},
            {"C:\\viewer.exe", "600", "TAB"}, 5, [](const EntryFields&) { return std::optional<std::string>{}; }, {}};
}

// Every way a window closes runs the close request once, destroys the window and ends the loop;
// a box or dialog open at the user's close is closed with it.
TEST_F(WindowTest, EveryCloseRunsTheCloseRequestOnceAndEndsTheLoop) {
    // The title bar, Alt+F4 and the system menu are the user's: the owner hears of it first.
    struct Way {
        const char* name;
        std::function<void(Win32Window&)> close;
        int userCloses;
    };
    const std::vector<Way> ways{
        {"title bar or Alt+F4", [](Win32Window& w) { PostMessageA(w.hwnd(), WM_CLOSE, 0, 0); }, 1},
        {"system menu", [](Win32Window& w) { PostMessageA(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 1},
        {"log-off", [](Win32Window& w) {
             // A log-off asks first and then confirms with TRUE. The WM_CLOSE after it must add
             // neither a second close request nor a user close, though in the first case the same
             // message counts as one.
             SendMessageA(w.hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
             SendMessageA(w.hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
             PostMessageA(w.hwnd(), WM_CLOSE, 0, 0);
         }, 0},
        {"by the program, twice", [](Win32Window& w) { w.close(); w.close(); }, 0},
        {"title bar, a message box open", [](Win32Window& w) {
             closedWhileOpen(w, WM_CLOSE, [&] { w.messageBox("List saved!"); });
         }, 1},
        {"window manager, a message box open", [](Win32Window& w) {
             closedWhileOpen(w, WM_SYSCOMMAND, [&] { w.messageBox("List saved!"); });
         }, 1},
        {"title bar, the question open", [](Win32Window& w) {
             // A close is an answer that is not Yes, so whatever the question guards does not
             // happen.
             closedWhileOpen(w, WM_CLOSE, [&] { EXPECT_FALSE(w.askYesNo("Save the changes to the launch list?")); });
         }, 1},
        {"window manager, the entry dialog open", [](Win32Window& w) {
             EntryDialog dialog = anEntryDialog();
             closedWhileOpen(w, WM_SYSCOMMAND, [&] { EXPECT_FALSE(w.editEntry(dialog)); });
         }, 1},
        {"window manager, the file dialog open", [](Win32Window& w) {
             OpenFileName record;
             record.hwndOwner = w.handle();
             // The dialog writes the chosen path into this buffer, so the string needs its full
             // length beforehand and nMaxFile must state the same number.
             record.lpstrFile = std::string(1024, '\0');
             record.nMaxFile = 1024;
             closedWhileOpen(w, WM_SYSCOMMAND, [&] { EXPECT_EQ(w.showFileDialog(FileDialogKind::Open, record), 0); });
         }, 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way needs a window of its own, as every one of them ends with the window destroyed.
        // The fixture's window stays hidden and takes no part.
        Win32Window subject{design, GetModuleHandleA(nullptr)};
        RecordedEvents recorded;
        recorded.window = &subject;
        subject.setEvents(recorded);
        subject.loadAndShow(SW_SHOWNORMAL);
        way.close(subject);
        // Several ways only post their message, and it is here that it is handled. The call also
        // has to return at once for a window that is already closed.
        subject.runUntilClosed();
        EXPECT_EQ(recorded.closeRequests, 1);
        EXPECT_EQ(recorded.userCloses, way.userCloses);
        // For closes that are not the user's the field keeps its -1, so it is compared only where
        // a user close is expected.
        if (way.userCloses) {
            EXPECT_EQ(recorded.closeRequestsAtUserClose, 0);
        }
        EXPECT_TRUE(recorded.windowAliveAtClose);
        EXPECT_FALSE(boxLeftOpen);
        EXPECT_TRUE(subject.isClosed());
        EXPECT_EQ(subject.hwnd(), nullptr);
        MSG message;
        // The closed window leaves a WM_QUIT in the thread's queue, which would end the loop of
        // the next round's window before its close is handled.
        while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}

// The file dialog has no owner: the window's destruction alone would leave it open.
TEST_F(WindowTest, ACloseWhileTheFileDialogIsOpenEndsTheDialogUnchosen) {
    window.loadAndShow(SW_SHOWNORMAL);
    // Set on the main window, but the tick is dispatched by the dialog's loop, since
    // showFileDialog() below blocks until the dialog ends.
    SetTimer(window.hwnd(), 1, 300, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        KillTimer(hwnd, id);
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    });
    // Had the close left it open, the test ends it rather than hang.
    static bool leftOpen;
    // A static keeps its value when the test is run repeatedly in one process, so it is cleared
    // each time.
    leftOpen = false;
    const UINT_PTR rescue = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
        leftOpen = true;
        // The rescue asks each window of the thread to close, which a dialog takes as a cancel.
        EnumThreadWindows(GetCurrentThreadId(), [](HWND dialog, LPARAM) { return PostMessageA(dialog, WM_CLOSE, 0, 0); }, 0);
    });
    OpenFileName record;
    record.lpstrFile = std::string(1024, '\0');
    record.nMaxFile = 1024;
    // 0 is the answer for nothing chosen, the same as after a cancel by the user.
    EXPECT_EQ(window.showFileDialog(FileDialogKind::Open, record), 0);
    KillTimer(nullptr, rescue);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_TRUE(window.isClosed());
}

TEST_F(WindowTest, ACancelledSessionEndClosesNothing) {
    SendMessageA(window.hwnd(), WM_QUERYENDSESSION, 0, 0);
    // FALSE says that the session goes on after all, for instance because another program
    // objected. The earlier question alone must not have closed anything either.
    SendMessageA(window.hwnd(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(events.closeRequests, 0);
    EXPECT_FALSE(window.isClosed());
}

TEST_F(WindowTest, WaitingReturnsWhenAnEventArrives) {
    // WM_NULL does nothing by itself but counts as a pending message. With a limit of an hour, a
    // wait that overlooked it would show as a hang.
    PostMessageA(window.hwnd(), WM_NULL, 0, 0);
    window.waitForEvents(std::chrono::hours{1});  // returns at once: a message is pending
    window.pumpEvents();
}

// The launch list's own keys: F2 through the list's key report, Enter through the dialog
// manager's IDOK, Alt+Up and Alt+Down as the system keys they are.
TEST_F(WindowTest, TheLaunchListsEditingKeysReachTheEventsByName) {
    window.listBox(tav::control::List1).append("a");
    window.listBox(tav::control::List1).append("b");
    window.loadAndShow(SW_SHOWNORMAL);
    const HWND list = window.control(tav::control::List1);
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        std::vector<std::pair<std::string, ControlKey>> reported;
    };
    const std::vector<Case> cases{
        {"F2", WM_KEYDOWN, VK_F2, {{"List1", ControlKey::F2}}},
        {"Enter", WM_KEYDOWN, VK_RETURN, {{"List1", ControlKey::Enter}}},
        {"Alt+Up", WM_SYSKEYDOWN, VK_UP, {{"List1", ControlKey::MoveUp}}},
        {"Alt+Down", WM_SYSKEYDOWN, VK_DOWN, {{"List1", ControlKey::MoveDown}}},
        {"Alt+F2", WM_SYSKEYDOWN, VK_F2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.keys.clear();
        SetFocus(list);
        // Bit 29 says that Alt is held, as in a real system key message. Posting matters here:
        // Enter becomes a command only on its way through the window's loop.
        PostMessageA(list, c.message, c.key, c.message == WM_SYSKEYDOWN ? 0x20000000 : 0);
        window.pumpEvents();
        // Compared as a whole list, so a key reported twice fails as well. Alt+F2 expects an empty
        // one: F2 counts only without Alt.
        EXPECT_EQ(events.keys, c.reported);
    }
    // The list still has its two items: the keys are reported, and moving or editing an entry is
    // left to the owner.
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 2);
    EXPECT_FALSE(window.isClosed());
}

TEST_F(WindowTest, InsertAndSelectPlaceAndShowTheItem) {
    ListBox& list = window.listBox(tav::control::List1);
    const HWND hwnd = window.control(tav::control::List1);
    for (const char* item : {"a", "b"}) list.append(item);
    list.insertAt(1, "x");
    // Position 9 is past the end of the three items, so the text is appended. The list then reads
    // a, x, b, z.
    list.insertAt(9, "z");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(1), "x");
    EXPECT_EQ(list.item(3), "z");
    EXPECT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 4);
    char shown[8]{};
    SendMessageA(hwnd, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "x");
    list.select(2);
    EXPECT_EQ(list.selected(), 2);
    // There are four items, so 7 is outside the list and clears the selection instead of keeping
    // the old one.
    list.select(7);
    EXPECT_EQ(list.selected(), std::nullopt);
}

// Finds this thread's dialog window (a message box, the entry dialog) once it is open.
HWND openDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM into) -> BOOL {
            // A longer class name is cut to fit, which does no harm: it still cannot equal the six
            // characters looked for, the class of the system's dialog boxes.
            char name[16]{};
            if (!IsWindowVisible(hwnd) || !GetClassNameA(hwnd, name, sizeof name) || std::string_view{name} != "#32770")
                return TRUE;
            *reinterpret_cast<HWND*>(into) = hwnd;
            // Stops at the first match. EnumThreadWindows then returns FALSE as well, so its
            // result says nothing about success and is not read.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the dialog that opens with this button, from a timer of the dialog's own loop.
void answerDialogWith(HWND owner, WPARAM button) {
    // The timer's lambda cannot capture, so the answer is handed over in a static. Only one dialog
    // can be answered at a time.
    static WPARAM answer;
    answer = button;
    SetTimer(owner, 7, 200, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        // The timer ticks every 200 ms and is killed only once a dialog is found, so a box that is
        // slow to open is still answered.
        if (const HWND dialog = openDialog()) {
            KillTimer(hwnd, id);
            // Sent as if the button had been pressed, its number in the low word. Posting lets the
            // timer callback return before the dialog ends.
            PostMessageA(dialog, WM_COMMAND, answer, 0);
        }
    });
}

TEST_F(WindowTest, TheQuestionBoxGivesYesAndNo) {
    window.loadAndShow(SW_SHOWNORMAL);
    // Must come before the question, as askYesNo() returns only when the box has been answered.
    answerDialogWith(window.hwnd(), IDYES);
    EXPECT_TRUE(window.askYesNo("Save the changes to the launch list?"));
    answerDialogWith(window.hwnd(), IDNO);
    EXPECT_FALSE(window.askYesNo("Save the changes to the launch list?"));
}

// The window stays enabled under a box, for the window manager's close: the user's input to it
// is dropped while the box is open, and reaches it again once the box is answered.
TEST_F(WindowTest, InputToTheWindowWhileABoxIsOpenStartsNothing) {
    window.listBox(tav::control::List1).append("a");
    window.loadAndShow(SW_SHOWNORMAL);
    const auto postInput = [&] {
        const HWND button = window.control(tav::control::Command4);
        // Down and up at a point inside the button together make one click.
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PostMessageA(window.control(tav::control::List1), WM_KEYDOWN, VK_DELETE, 0);
    };
    // Queued before the box opens, so it is the box's own loop that fetches these messages, and
    // there they have to be dropped.
    postInput();
    answerDialogWith(window.hwnd(), IDOK);
    window.messageBox("List saved!");
    EXPECT_TRUE(IsWindowEnabled(window.hwnd()));
    EXPECT_TRUE(events.clicks.empty());
    EXPECT_TRUE(events.deletes.empty());
    // The same input once more, now fetched by the window's normal loop. It must arrive exactly
    // once, which also shows that the earlier batch was not just held back.
    postInput();
    window.pumpEvents();
    EXPECT_EQ(events.clicks, std::vector<std::string>{"Command4"});
    EXPECT_EQ(events.deletes, std::vector<std::string>{"List1"});
}

TEST_F(WindowTest, TheEntryDialogGivesTheFieldsOnOkAndNothingOnCancel) {
    window.loadAndShow(SW_SHOWNORMAL);
    for (const WPARAM button : {WPARAM{IDOK}, WPARAM{IDCANCEL}}) {
        EntryDialog dialog = anEntryDialog();
        answerDialogWith(window.hwnd(), button);
        EXPECT_EQ(window.editEntry(dialog), button == IDOK);
        // Nothing is typed before the button is pressed, so the fields come back as they went in,
        // after OK and Cancel alike.
        EXPECT_EQ(dialog.fields.app, "C:\\viewer.exe");
        EXPECT_EQ(dialog.fields.commands, "TAB");
    }
}

// From the mouse the item under the pointer is selected before the owner hears of it.
TEST_F(WindowTest, AContextMenuRequestSelectsTheItemUnderThePointer) {
    for (const char* item : {"a", "b", "c"}) window.listBox(tav::control::List1).append(item);
    window.loadAndShow(SW_SHOWNORMAL);
    const HWND list = window.control(tav::control::List1);
    RECT row{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // A point inside the second row, halfway between its top and bottom. The row is given in the
    // list's client coordinates while WM_CONTEXTMENU carries screen coordinates, hence the
    // conversion.
    POINT at{row.left + 5, (row.top + row.bottom) / 2};
    ClientToScreen(list, &at);
    SendMessageA(window.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(events.menus, std::vector<std::string>{"List1"});
    EXPECT_EQ(window.listBox(tav::control::List1).selected(), 1);
    // A position of -1 marks a request from the keyboard, which has no pointer position to select
    // by. The owner must hear of it all the same, so the count goes to two.
    SendMessageA(window.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    EXPECT_EQ(events.menus.size(), 2u);
}

TEST_F(WindowTest, ADismissedMenuGivesNothing) {
    window.loadAndShow(SW_SHOWNORMAL);
    // showMenu() blocks in the menu's own loop, which still dispatches timers, so the menu is
    // ended from there.
    SetTimer(window.hwnd(), 8, 300, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        KillTimer(hwnd, id);
        EndMenu();
    });
    const std::vector<MenuItem> items{{"&Edit...", true}, {"De&lete", false}};
    EXPECT_EQ(window.showMenu(items), std::nullopt);
}

// A save replaces the file by a rename: the folder's watch tells of that too.
TEST_F(WindowTest, TheFileWatchTellsOfAFileWrittenOrReplaced) {
    char temp[MAX_PATH]{};
    GetTempPathA(MAX_PATH, temp);
    // The process number keeps runs that go on at the same time out of each other's folder.
    const std::string folder = std::string{temp} + "tavrolin-watch-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\autostart.cfg";
    const auto write = [](const std::string& path, const char* text) {
        const HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(out, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        CloseHandle(out);
    };
    write(file, "a\r\n");
    window.watchFile(file);
    const std::vector<std::function<void()>> changes{
        [&] { write(file, "b\r\n"); },
        [&] {
            // Written beside the watched file and then moved over it, so the file's name gets new
            // content without the file itself being opened.
            write(folder + "\\new", "c\r\n");
            MoveFileExA((folder + "\\new").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Up to 200 ms to let late notices of earlier writes arrive. Without this the counter
        // could be reset too soon and an old notice be taken for the new change.
        for (int round = 0; round < 10; ++round) {
            window.waitForEvents(std::chrono::milliseconds{20});
            window.pumpEvents();
        }
        events.fileChanges = 0;
        changes[i]();
        // Waits at most 250 times 20 ms, five seconds, and leaves the loop at the first notice.
        for (int round = 0; round < 250 && events.fileChanges == 0; ++round) {
            window.waitForEvents(std::chrono::milliseconds{20});
            window.pumpEvents();
        }
        // More than zero rather than one, because the system may report a single write as several
        // changes.
        EXPECT_GT(events.fileChanges, 0) << i;
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace tav::win32
