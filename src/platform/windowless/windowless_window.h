#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/windowless/memory_controls.h"
#include "platform/toolkit.h"

namespace tav {

// How a program without a window hears that it must end (SIGTERM and the like).
class TerminationRequests {
public:
    virtual ~TerminationRequests() = default;
    // Blocks until the time has passed or an end is asked for, or for less; true when one was asked for.
    virtual bool waitFor(std::chrono::microseconds timeout) = 0;
};

// The main window for a run that shows nothing, the automatic mode's: the controls live in memory,
// waits sleep until their deadline, a termination request is its close, and nothing connects to a
// display. Its place is kept as set, so the stored place is written back as it was read. An edge
// no stored place set is the design place's, the client area's: without a frame to subtract, it is
// unknown, and what is stored for it stays as it was, as a window would open there again.
class WindowlessWindow : public Window {
public:
    using MessageSink = std::function<void(const std::string&)>;

    WindowlessWindow(const WindowDesign& design, TerminationRequests& termination, MessageSink messages);

    void setEvents(WindowEvents& events) { events_ = &events; }
    // The load; the window is never shown.
    void load();

    ListBox& listBox(std::string_view name) override { return controls_.lists.at(std::string{name}); }
    TextBox& textBox(std::string_view name) override { return controls_.texts.at(std::string{name}); }
    CheckBox& checkBox(std::string_view name) override { return controls_.checks.at(std::string{name}); }

    WindowHandle handle() const override { return 0; }
    TwipPoint place() const override { return place_; }
    KnownPlace knownPlace() const override;
    bool moveTo(TwipPoint place) override;
    // Without a screen to ask, any place is taken as it is.
    bool placeMeetsAScreen(TwipPoint) const override { return true; }

    // Nobody would see a box: the text goes to the message sink.
    void messageBox(const std::string& text) override;
    // Nobody is there to choose a file: the dialog is cancelled.
    std::int32_t showFileDialog(FileDialogKind, OpenFileName&) override { return 0; }
    // Nobody is there to answer, choose or edit; and nothing to follow without a window.
    bool askYesNo(const std::string&) override { return false; }
    std::optional<int> showMenu(std::span<const MenuItem>) override { return std::nullopt; }
    bool editEntry(EntryDialog&) override { return false; }
    void watchFile(const std::string&) override {}
    void pumpEvents() override;
    void waitForEvents(std::chrono::microseconds timeout) override;
    void close() override;
    bool isClosed() const override { return closed_; }

private:
    MemoryControls controls_;
    TerminationRequests& termination_;
    MessageSink messages_;
    TwipPoint place_;
    bool leftKnown_ = false;
    bool topKnown_ = false;
    WindowEvents* events_ = nullptr;
    bool terminationPending_ = false;
    bool closed_ = false;
};

}  // namespace tav
