#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog_record.h"
#include "platform/windowless/memory_controls.h"
#include "platform/toolkit.h"
#include "virtual_clock.h"

namespace tav::test {

using FakeListBox = MemoryListBox;
using FakeTextBox = MemoryTextBox;
using FakeCheckBox = MemoryCheckBox;

struct TwipRect {
    float left, top, width, height;
};

// The main window on a virtual clock: events are actions scheduled at virtual times, handled by
// the pump once the clock has reached them; waiting moves the clock to the next event or the timeout.
class FakeWindow : public Window {
public:
    explicit FakeWindow(VirtualClock& clock);

    ListBox& listBox(std::string_view name) override { return list(name); }
    TextBox& textBox(std::string_view name) override { return text(name); }
    CheckBox& checkBox(std::string_view name) override { return check(name); }
    FakeListBox& list(std::string_view name) { return controls.lists.at(std::string{name}); }
    FakeTextBox& text(std::string_view name) { return controls.texts.at(std::string{name}); }
    FakeCheckBox& check(std::string_view name) { return controls.checks.at(std::string{name}); }

    WindowHandle handle() const override { return 0x1234; }
    TwipPoint place() const override {
        ++placeReads;
        return where;
    }
    KnownPlace knownPlace() const override { return knowsPlace ? Window::knownPlace() : KnownPlace{}; }
    bool moveTo(TwipPoint place) override;
    bool placeMeetsAScreen(TwipPoint place) const override;

    void messageBox(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::optional<int> showMenu(std::span<const MenuItem> items) override;
    bool editEntry(EntryDialog& dialog) override;
    void watchFile(const std::string& path) override { watched = path; }
    std::int32_t showFileDialog(FileDialogKind kind, OpenFileName& record) override;
    void pumpEvents() override;
    void waitForEvents(std::chrono::microseconds timeout) override;
    void close() override;
    bool isClosed() const override { return closed; }
    // The title bar's close, Alt+F4 or the system menu: the owner hears of it first, then the close.
    void userCloses();

    // Runs the action when the clock reaches `after` from now.
    void schedule(std::chrono::milliseconds after, std::function<void()> action);
    // Runs scheduled events until none is left, as the event loop would after the load.
    void runEventLoop();

    WindowEvents* events = nullptr;
    MemoryControls controls;
    TwipPoint where{8220, 3810};
    bool refuseMoves = false;
    bool knowsPlace = true;  // false: a desktop that keeps windows' places from them
    mutable int placeReads = 0;  // a real window may ask the window manager for each
    std::vector<TwipPoint> moves;
    float frameWidth = 12465;  // twips, frame included
    float frameHeight = 8700;
    std::vector<TwipRect> screens{{0, 0, 1920 * 15, 1080 * 15}};
    std::vector<std::string> messages;
    std::function<void(const std::string&)> onMessageBox;  // runs while the box is open
    std::function<std::int32_t(FileDialogKind, OpenFileName&)> fileDialog;  // none: cancelled
    std::vector<std::string> questions;
    std::function<bool(const std::string&)> answer;  // runs while the question is open; none: No
    std::vector<std::vector<MenuItem>> menus;
    std::function<std::optional<int>(const std::vector<MenuItem>&)> menuChoice;  // none: dismissed
    // Plays the user in the entry dialog: edits the fields, may call refusal and browse; false is Cancel.
    std::function<bool(EntryDialog&)> entryDialog;
    int entryDialogs = 0;
    std::string watched;
    bool closed = false;
    int closeRequests = 0;
    int pumps = 0;

private:
    struct Scheduled {
        VirtualClock::time_point due;
        long order;
        std::function<void()> action;
    };
    bool runDueEvent();

    VirtualClock& clock_;
    std::vector<Scheduled> scheduled_;
    long nextOrder_ = 0;
};

}  // namespace tav::test
