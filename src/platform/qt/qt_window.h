#pragma once

#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/blocked_close.h"
#include "platform/qt/foreign_destroy.h"
#include "platform/qt/list_keys.h"
#include "platform/qt/qt_input_controls.h"
#include "platform/qt/qt_list_box.h"
#include "platform/qt/termination_signals.h"
#include "platform/toolkit.h"

namespace tav::qt {

// The top-level widget; a close from the window manager goes to the owner instead of Qt's own.
class TopLevelWidget : public QWidget {
public:
    explicit TopLevelWidget(std::function<void()> onClose) : onClose_{std::move(onClose)} {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onClose_;
};

// The main window on Qt Widgets, built from the control table. Each control's widget carries the
// control's name as its object name.
class QtWindow : public Window {
public:
    explicit QtWindow(const WindowDesign& design);

    void setEvents(WindowEvents& events) { events_ = &events; }
    // The load, then the window shown with the first control of the tab order focused, unless the
    // load closed it.
    void loadAndShow();
    // Handles events until the window is closed.
    void runUntilClosed();

    ListBox& listBox(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    CheckBox& checkBox(std::string_view name) override;

    WindowHandle handle() const override;
    TwipPoint place() const override;
    KnownPlace knownPlace() const override;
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
    bool isClosed() const override { return closed_; }

    QWidget& widget() { return widget_; }

private:
    QWidget& addControl(const ControlDesign& control);
    void addButton(const ControlDesign& control);
    void addLabel(const ControlDesign& control);
    void addListBox(const ControlDesign& control);
    void placeControl(QWidget& widget, const ControlDesign& control) const;
    void nameForScreenReaders(const WindowDesign& design);
    void setTabOrder(const WindowDesign& design);
    void deliver(const std::function<void(WindowEvents&)>& event);
    // The user's close: the owner hears of it, then the window closes. Asked again while the
    // owner's question is open, the window closes at once.
    void userClose();
    void askForMenu(std::string_view name, QListView& view, QPoint at);
    void fileChanged();
    std::optional<QPoint> pixelsFromPlace(TwipPoint place) const;
    QPoint frameCorner() const;

    const WindowDesign& design_;
    TopLevelWidget widget_;  // first, so that it outlives its child controls
    int dpiX_;
    int dpiY_;
    std::map<std::string, std::unique_ptr<QtListBox>, std::less<>> lists_;
    std::map<std::string, std::unique_ptr<QtTextBox>, std::less<>> texts_;
    std::map<std::string, std::unique_ptr<QtCheckBox>, std::less<>> checks_;
    std::vector<std::unique_ptr<QWidget>> staticControls_;  // buttons and labels
    std::vector<std::unique_ptr<ListKeys>> listKeys_;
    std::map<std::string, QWidget*, std::less<>> byName_;
    QEventLoop loop_;
    TerminationSignals terminationSignals_;
    ForeignDestroyWatch foreignDestroy_;
    BlockedCloseWatch blockedClose_;
    QFileSystemWatcher fileWatch_;
    QString watchedFile_;
    std::optional<QPoint> menuAt_;  // where the menu asked for opens, on the screen
    WindowEvents* events_ = nullptr;
    bool closed_ = false;
    bool userClosing_ = false;
    std::optional<QPoint> movedTo_;  // the frame's corner asked for, once moved
    mutable std::optional<QMargins> frameExtents_;
};

}  // namespace tav::qt
