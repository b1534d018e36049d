#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/qt/caption_font.h"
#include "platform/qt/frame_extents.h"
#include "platform/qt/qt_entry_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"
#include "platform/portable/accessible_name.h"
#include "platform/portable/twips.h"
#include "platform/portable/wait_slice.h"

namespace tav::qt {
namespace {

// Longest a pump goes on when events keep coming, so that it always returns.
constexpr int kPumpBudgetMs = 100;

template <class Control>
Control& find(const std::map<std::string, std::unique_ptr<Control>, std::less<>>& controls, std::string_view name) {
    const auto found = controls.find(name);
    if (found == controls.end()) throw std::out_of_range{"no control named " + std::string{name}};
    return *found->second;
}

// The log list's back colour: the button face, in every colour group.
void useButtonFaceAsBase(QWidget& widget) {
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    widget.setPalette(palette);
}

// A short text would make the box too narrow for its caption beside the title bar's buttons. The
// width goes on the button row: on the label it would replace the text's own width and cut it off.
void keepCaptionReadable(QMessageBox& box) {
    constexpr int kTitleBarButtons = 120;
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setMinimumWidth(box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons);
}

// X11 keeps window coordinates in 16 bits; a place beyond them would wrap round.
std::optional<int> screenCoordinate(double twips, int dpi) {
    const std::optional<int> pixels = pixelsFromTwips(twips, dpi);
    if (!pixels || *pixels < -32768 || *pixels > 32767) return std::nullopt;
    return pixels;
}

QPoint primaryScreenOrigin() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().topLeft() : QPoint{};
}

}  // namespace

void TopLevelWidget::closeEvent(QCloseEvent* event) {
    onClose_();
    event->accept();
}

QtWindow::QtWindow(const WindowDesign& design)
    : design_{design},
      widget_{[this] { userClose(); }},
      dpiX_{widget_.logicalDpiX()},
      dpiY_{widget_.logicalDpiY()},
      terminationSignals_{[this] { close(); }},
      foreignDestroy_{widget_, [this] { close(); }},
      blockedClose_{widget_, [this] { userClose(); }} {
    // The window decides when the program ends; a message box closing must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &widget_, [this](QSessionManager&) { close(); });

    widget_.setWindowTitle(fromBytes(design.caption));
    widget_.setWindowIcon(programIcon());
    widget_.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize client{pixelsFromDesign(design.clientWidth, dpiX_), pixelsFromDesign(design.clientHeight, dpiY_)};
    widget_.setFixedSize(client);
    // The design place is the client area's; a stored place moves the frame later.
    widget_.setGeometry(QRect{primaryScreenOrigin() + QPoint{pixelsFromDesign(design.designLeft, dpiX_),
                                                             pixelsFromDesign(design.designTop, dpiY_)},
                              client});

    widget_.setFont(fontFittingCaptions(widget_.font(), design.controls, *widget_.style(), dpiX_));
    for (const ControlDesign& control : design.controls) {
        QWidget& widget = addControl(control);
        widget.setObjectName(fromBytes(control.name));
        placeControl(widget, control);
        byName_.emplace(std::string{control.name}, &widget);
    }
    nameForScreenReaders(design);
    setTabOrder(design);
}

QWidget& QtWindow::addControl(const ControlDesign& control) {
    const std::string name{control.name};
    switch (control.kind) {
        case ControlKind::List: addListBox(control); return lists_.at(name)->view();
        case ControlKind::TextBox: return texts_.emplace(name, std::make_unique<QtTextBox>(&widget_, control)).first->second->edit();
        case ControlKind::CheckBox: return checks_.emplace(name, std::make_unique<QtCheckBox>(&widget_, control)).first->second->box();
        case ControlKind::Button: addButton(control); break;
        case ControlKind::Label: addLabel(control); break;
    }
    return *staticControls_.back();
}

void QtWindow::addListBox(const ControlDesign& control) {
    auto list = std::make_unique<QtListBox>(&widget_);
    if (control.buttonFaceBack) useButtonFaceAsBase(list->view());
    QObject::connect(&list->view(), &QAbstractItemView::doubleClicked, &widget_,
                     [this, name = control.name] { deliver([name](WindowEvents& events) { events.doubleClick(name); }); });
    listKeys_.push_back(std::make_unique<ListKeys>(list->view(), [this, name = control.name](ControlKey key) {
        deliver([name, key](WindowEvents& events) { events.keyPress(name, key); });
    }));
    QListView& view = list->view();
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &widget_,
                     [this, name = control.name, &view](const QPoint& at) { askForMenu(name, view, at); });
    if (control.itemsMovable)
        list->makeItemsMovable([this, name = control.name](int from, int to) {
            deliver([name, from, to](WindowEvents& events) { events.itemDragged(name, from, to); });
        });
    lists_.emplace(std::string{control.name}, std::move(list));
}

// The item under the pointer is selected first; from the keyboard the menu opens at the current item.
void QtWindow::askForMenu(std::string_view name, QListView& view, QPoint at) {
    const QModelIndex under = view.indexAt(at);
    if (under.isValid()) {
        view.setCurrentIndex(under);
        view.selectionModel()->select(under, QItemSelectionModel::ClearAndSelect);
    }
    menuAt_ = view.viewport()->mapToGlobal(at);
    deliver([name](WindowEvents& events) { events.contextMenu(name); });
    menuAt_.reset();
}

void QtWindow::addButton(const ControlDesign& control) {
    auto button = std::make_unique<QPushButton>(fromBytes(control.caption), &widget_);
    // Enter and Esc start no command.
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button.get(), &QPushButton::clicked, &widget_,
                     [this, name = control.name] { deliver([name](WindowEvents& events) { events.click(name); }); });
    staticControls_.push_back(std::move(button));
}

void QtWindow::addLabel(const ControlDesign& control) {
    auto label = std::make_unique<QLabel>(fromBytes(control.caption), &widget_);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    staticControls_.push_back(std::move(label));
}

void QtWindow::placeControl(QWidget& widget, const ControlDesign& control) const {
    widget.setGeometry(pixelsFromDesign(control.left, dpiX_), pixelsFromDesign(control.top, dpiY_),
                       pixelsFromDesign(control.width, dpiX_), pixelsFromDesign(control.height, dpiY_));
}

// The name, and the label that gives it, as AT-SPI tells them.
void QtWindow::nameForScreenReaders(const WindowDesign& design) {
    for (const ControlDesign& control : design.controls) {
        QWidget& widget = *byName_.at(std::string{control.name});
        if (const std::string_view name = accessibleNameOf(design, control); !name.empty())
            widget.setAccessibleName(fromBytes(name));
        if (control.labelledBy.empty()) continue;
        if (auto* label = qobject_cast<QLabel*>(byName_.at(std::string{control.labelledBy}))) label->setBuddy(&widget);
    }
}

void QtWindow::setTabOrder(const WindowDesign& design) {
    std::vector<const ControlDesign*> order;
    for (const ControlDesign& control : design.controls)
        if (control.kind != ControlKind::Label) order.push_back(&control);
    std::ranges::sort(order, {}, &ControlDesign::tabIndex);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(byName_.at(std::string{order[i - 1]->name}), byName_.at(std::string{order[i]->name}));
}

void QtWindow::loadAndShow() {
    if (events_) events_->load();
    if (closed_) return;
    widget_.show();
    const auto first = std::ranges::min_element(design_.controls, {}, &ControlDesign::tabIndex);
    if (first != design_.controls.end()) byName_.at(std::string{first->name})->setFocus(Qt::OtherFocusReason);
}

void QtWindow::runUntilClosed() {
    if (!closed_) loop_.exec();
}

ListBox& QtWindow::listBox(std::string_view name) { return find(lists_, name); }
TextBox& QtWindow::textBox(std::string_view name) { return find(texts_, name); }
CheckBox& QtWindow::checkBox(std::string_view name) { return find(checks_, name); }

WindowHandle QtWindow::handle() const { return static_cast<WindowHandle>(widget_.winId()); }

// Before the window is mapped Qt knows no frame: the corner is the one it was moved to, or, at its
// design place, which is the client area's, the client's corner less the frame to come.
QPoint QtWindow::frameCorner() const {
    if (widget_.isVisible()) return widget_.frameGeometry().topLeft();
    if (movedTo_) return *movedTo_;
    if (!frameExtents_) frameExtents_ = frameExtentsBeforeMap(widget_.windowFlags());
    return widget_.geometry().topLeft() - QPoint{frameExtents_->left(), frameExtents_->top()};
}

TwipPoint QtWindow::place() const {
    const QPoint corner = frameCorner() - primaryScreenOrigin();
    return {twipsFromPixels(corner.x(), dpiX_), twipsFromPixels(corner.y(), dpiY_)};
}

// A Wayland compositor tells no client where its windows are: Qt reports the origin for each.
KnownPlace QtWindow::knownPlace() const {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return {};
    return Window::knownPlace();
}

std::optional<QPoint> QtWindow::pixelsFromPlace(TwipPoint place) const {
    const auto x = screenCoordinate(place.left, dpiX_);
    const auto y = screenCoordinate(place.top, dpiY_);
    if (!x || !y) return std::nullopt;
    return primaryScreenOrigin() + QPoint{*x, *y};
}

bool QtWindow::moveTo(TwipPoint place) {
    const auto corner = pixelsFromPlace(place);
    if (!corner) return false;
    // A top-level window's move places its frame, also before the frame is known: the window
    // manager is asked to keep the frame's corner where it was put.
    widget_.move(*corner);
    movedTo_ = *corner;
    return true;
}

bool QtWindow::placeMeetsAScreen(TwipPoint place) const {
    const auto corner = pixelsFromPlace(place);
    if (!corner) return false;
    const QRect frame{*corner, widget_.frameGeometry().size()};
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::ranges::any_of(screens, [&](const QScreen* screen) { return screen->geometry().intersects(frame); });
}

namespace {

// Modal; the text, the buttons, no icon, the application's title as caption; the button clicked.
QMessageBox::StandardButton runMessageBox(QWidget* owner, std::string_view title, const std::string& text,
                                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape) {
    QMessageBox box{owner};
    box.setWindowTitle(fromBytes(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(fromBytes(text));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(buttons);
    box.setEscapeButton(escape);
    keepCaptionReadable(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace

// Once closed, the program is ending and nobody would see a box.
void QtWindow::messageBox(const std::string& text) {
    if (closed_) return;
    runMessageBox(widget_.isVisible() ? &widget_ : nullptr, design_.appTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtWindow::askYesNo(const std::string& text) {
    if (closed_) return false;
    return runMessageBox(widget_.isVisible() ? &widget_ : nullptr, design_.appTitle, text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes &&
           !closed_;
}

std::optional<int> QtWindow::showMenu(std::span<const MenuItem> items) {
    if (closed_) return std::nullopt;
    QMenu menu{&widget_};
    std::vector<QAction*> actions;  // owned by the menu
    for (const MenuItem& item : items) {
        actions.push_back(menu.addAction(fromBytes(item.caption)));
        actions.back()->setEnabled(item.enabled);
    }
    const QAction* chosen = menu.exec(menuAt_.value_or(QCursor::pos()));
    const auto found = std::ranges::find(actions, chosen);
    if (!chosen || found == actions.end() || closed_) return std::nullopt;
    return static_cast<int>(found - actions.begin());
}

bool QtWindow::editEntry(EntryDialog& dialog) {
    if (closed_) return false;
    return runEntryDialog(&widget_, std::string{design_.appTitle}, dialog) && !closed_;
}

// A save that renames a new file over the old one ends the file's watch: its folder's tells of it.
void QtWindow::watchFile(const std::string& path) {
    watchedFile_ = fromBytes(path);
    fileWatch_.addPath(watchedFile_);
    fileWatch_.addPath(QFileInfo{watchedFile_}.absolutePath());
    QObject::connect(&fileWatch_, &QFileSystemWatcher::fileChanged, &widget_, [this] { fileChanged(); });
    QObject::connect(&fileWatch_, &QFileSystemWatcher::directoryChanged, &widget_, [this] { fileChanged(); });
}

void QtWindow::fileChanged() {
    if (!fileWatch_.files().contains(watchedFile_) && QFileInfo::exists(watchedFile_)) fileWatch_.addPath(watchedFile_);
    deliver([](WindowEvents& events) { events.watchedFileChanged(); });
}

std::int32_t QtWindow::showFileDialog(FileDialogKind kind, OpenFileName& record) { return showQtFileDialog(kind, record); }

void QtWindow::pumpEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpBudgetMs);
}

void QtWindow::waitForEvents(std::chrono::microseconds timeout) {
    if (closed_ || timeout.count() <= 0) return;
    // Qt's timers count whole milliseconds. Rounding a wait's end up to the next one made every
    // wait end some 0.5 ms late; the part of a millisecond left at the end is slept instead.
    const auto whole = std::chrono::floor<std::chrono::milliseconds>(timeout);
    if (whole.count() == 0) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    // The timer's own event ends the wait when nothing else comes first, in slices that keep the
    // poll's lateness small.
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    due.start(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waitSlice(whole)).count()));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtWindow::close() {
    if (closed_) return;
    closed_ = true;
    if (events_) events_->closeRequest();
    // A message box, menu or dialog still open would hold the program in its own loop.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(topLevel); dialog && dialog->isVisible()) dialog->reject();
    widget_.hide();
    loop_.quit();
}

void QtWindow::userClose() {
    if (closed_) return;
    if (userClosing_) {
        close();
        return;
    }
    userClosing_ = true;
    deliver([](WindowEvents& events) { events.userClose(); });
    userClosing_ = false;
    close();
}

void QtWindow::deliver(const std::function<void(WindowEvents&)>& event) {
    if (events_ && !closed_) event(*events_);
}

}  // namespace tav::qt
