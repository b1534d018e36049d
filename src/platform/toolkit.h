#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tav {

using WindowHandle = std::uintptr_t;

struct OpenFileName;            // platform/file_dialog_record.h
enum class FileDialogKind;

enum class ControlKind { List, Button, CheckBox, TextBox, Label };

// One control of a window, placed and sized in twips from the client area's top-left corner.
struct ControlDesign {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;  // a button's, check box's or label's caption, a text box's starting text
    int left;
    int top;
    int width;
    int height;
    int tabIndex;
    int maxLength = 0;           // text boxes: 0 means no limit
    bool checked = false;        // check boxes: the starting value
    bool buttonFaceBack = false; // lists: the button-face colour as back colour
    // What a screen reader calls the control where its caption does not say it: a name of its own,
    // or the label whose caption names it.
    std::string_view accessibleName = {};
    std::string_view labelledBy = {};
    bool itemsMovable = false;  // lists: an item can be dragged to another place
};

struct WindowDesign {
    std::string_view caption;
    std::string_view appTitle;  // the caption of every message box
    int clientWidth;            // twips
    int clientHeight;
    int designLeft;             // where the client area is placed on creation, in twips
    int designTop;
    std::span<const ControlDesign> controls;
};

// A point on the desktop in twips, from the primary screen's top-left corner.
struct TwipPoint {
    float left = 0;
    float top = 0;
};

// The edges of a window's outer top-left corner that it can read; an edge it cannot is absent.
struct KnownPlace {
    std::optional<float> left;
    std::optional<float> top;
};

class ListBox {
public:
    virtual ~ListBox() = default;
    virtual int count() const = 0;
    virtual std::string item(int position) const = 0;
    virtual std::optional<int> selected() const = 0;
    // Appends at the end; selects nothing and does not scroll.
    // Takes the text by value, so a caller done with a long one moves it in.
    virtual void append(std::string text) = 0;
    // Removes one item; later items move up and nothing is selected afterwards. A position
    // outside 0 to count() - 1 removes nothing and changes nothing.
    virtual void removeAt(int position) = 0;
    // Puts the text at the position, later items moving down; a position past the end appends.
    virtual void insertAt(int position, std::string text) = 0;
    // Selects the item and scrolls it into view; none, or a position outside the list, selects nothing.
    virtual void select(std::optional<int> position) = 0;
    virtual void clear() = 0;
};

class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class CheckBox {
public:
    virtual ~CheckBox() = default;
    virtual int value() const = 0;  // 0 unchecked, 1 checked
    virtual void setValue(int value) = 0;
};

// The keys that controls report to the window's owner; every other key the control handles itself.
// MoveUp and MoveDown are Alt+Up and Alt+Down.
enum class ControlKey { Delete, Enter, F2, MoveUp, MoveDown };

// One item of a context menu; a disabled one is shown but cannot be chosen.
struct MenuItem {
    std::string caption;
    bool enabled = true;
};

// The texts of a launch entry's three inputs.
struct EntryFields {
    std::string app;
    std::string delay;
    std::string commands;
};

// The dialog that edits one launch entry: OK hands the fields to `refusal`, which returns the
// message that keeps the dialog open, or none to close it; the browse button asks `browse` for a path.
struct EntryDialog {
    std::string title;
    EntryFields labels;  // the caption of each field's label
    EntryFields fields;
    int delayMaxLength = 0;  // 0: no limit
    std::function<std::optional<std::string>(const EntryFields&)> refusal;
    std::function<std::optional<std::string>()> browse;
};

// What the window tells its owner. Every event runs to its end on the one user-interface thread.
// An owner that has no use for the launch list's own gestures need not hear of them.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void load() = 0;          // before the window is first shown
    virtual void closeRequest() = 0;  // every close, whatever its cause; never refused
    // Before the close that the user asked for (title bar, Alt+F4, system menu); never for the
    // program's own close, a signal or the session's end. The close follows whatever it does.
    virtual void userClose() {}
    virtual void click(std::string_view control) = 0;
    virtual void doubleClick(std::string_view control) = 0;
    // A key pressed on a list with no modifier held.
    virtual void keyPress(std::string_view control, ControlKey key) = 0;
    // The context menu asked for on a list (right button, the menu key, Shift+F10), the item under
    // the pointer selected first.
    virtual void contextMenu(std::string_view /*control*/) {}
    // An item dragged within a list and dropped at another place: `to` is its position afterwards.
    virtual void itemDragged(std::string_view /*control*/, int /*from*/, int /*to*/) {}
    // The file given to watchFile(), or its folder, changed on disk.
    virtual void watchedFileChanged() {}
};

// The program's one main window, built from a WindowDesign.
class Window {
public:
    virtual ~Window() = default;

    virtual ListBox& listBox(std::string_view name) = 0;
    virtual TextBox& textBox(std::string_view name) = 0;
    virtual CheckBox& checkBox(std::string_view name) = 0;

    virtual WindowHandle handle() const = 0;

    // The outer (frame-inclusive) top-left corner in twips.
    virtual TwipPoint place() const = 0;
    // The edges of place() that the window really knows: none where the desktop keeps windows'
    // places from them (Wayland), and only those a stored place set without a window (-auto).
    virtual KnownPlace knownPlace() const {
        const TwipPoint corner = place();
        return {corner.left, corner.top};
    }
    // Moves without resizing; false when the toolkit refuses the place.
    virtual bool moveTo(TwipPoint place) = 0;
    // Whether the window's frame, placed there, would meet any screen.
    virtual bool placeMeetsAScreen(TwipPoint place) const = 0;

    // Modal; the text, an OK button, no icon, the application's title as caption.
    virtual void messageBox(const std::string& text) = 0;
    // Modal; the text with Yes and No; true for Yes. No, too, when the box closed unanswered.
    virtual bool askYesNo(const std::string& text) = 0;
    // Modal; the menu at the pointer (or under the selected item, for a menu asked from the
    // keyboard); the position of the item chosen, none when dismissed.
    virtual std::optional<int> showMenu(std::span<const MenuItem> items) = 0;
    // Modal; true when the dialog ended with OK, its fields written back.
    virtual bool editEntry(EntryDialog& dialog) = 0;
    // From now on watchedFileChanged() tells of changes to the file, also one replaced by a rename.
    virtual void watchFile(const std::string& path) = 0;
    // Modal; shows the open or save dialog for the record and writes the choice back into it;
    // nonzero when the user accepted a file, 0 when the dialog was cancelled or failed.
    virtual std::int32_t showFileDialog(FileDialogKind kind, OpenFileName& record) = 0;

    // Handles every pending event, each to its end, and returns.
    virtual void pumpEvents() = 0;
    // Blocks until an event is pending or the time has passed, or for less: callers that wait for a
    // deadline call it again until the deadline has come. Finer than a millisecond, so that a wait
    // need not round its end up to the next one.
    virtual void waitForEvents(std::chrono::microseconds timeout) = 0;

    // Fires the close request, then destroys the window; allowed during the load.
    virtual void close() = 0;
    // True from the close request on; a closed window's controls are never touched again.
    virtual bool isClosed() const = 0;
};

}  // namespace tav
