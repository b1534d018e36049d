/*
 * Keeps a list's items as bytes in a model and shows them through a view that hears of appended
 * rows later. An append only stores the item and queues one announcement; removing, inserting and
 * selecting announce what is pending before they touch a row, so that the row numbers given to Qt
 * match what the views hold. A drop on the view only passes two row numbers to the callback.
 */
#include "platform/qt/qt_list_box.h"

#include <QDropEvent>
#include <algorithm>

#include "platform/portable/list_display.h"
#include "platform/qt/qt_text.h"

namespace tav::qt {

int ByteStringListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : announced_; }

QVariant ByteStringListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return fromBytes(shownPartOf(at(index.row())));
}

Qt::ItemFlags ByteStringListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // The invalid index stands for the empty space below the last row, which has to take drops
    // too.
    if (movable_) flags |= index.isValid() ? Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled : Qt::ItemIsDropEnabled;
    return flags;
}

void ByteStringListModel::append(std::string text) {
    items_.push_back(std::move(text));
    // One queued call covers every append made before it runs: three appends to an empty list give
    // a single insertion of rows 0 to 2.
    if (announcementQueued_) return;
    announcementQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { announceAppended(); }, Qt::QueuedConnection);
}

void ByteStringListModel::announceAppended() {
    announcementQueued_ = false;
    // A removal, insertion or selection may have announced the rows already, or clear() dropped
    // them; beginInsertRows must not be given an empty range.
    if (announced_ == size()) return;
    beginInsertRows({}, announced_, size() - 1);
    announced_ = size();
    endInsertRows();
}

bool ByteStringListModel::removeAt(int row) {
    if (row < 0 || row >= size()) return false;
    // The row may still be unknown to the views, and they can only be told to remove one they
    // know.
    announceAppended();
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    --announced_;
    endRemoveRows();
    return true;
}

void ByteStringListModel::insertAt(int row, std::string text) {
    announceAppended();
    // A row equal to size() is valid and puts the item at the end.
    row = std::clamp(row, 0, size());
    beginInsertRows({}, row, row);
    items_.insert(items_.begin() + row, std::move(text));
    ++announced_;
    endInsertRows();
}

void ByteStringListModel::clear() {
    beginResetModel();
    items_.clear();
    announced_ = 0;
    endResetModel();
}

void ListView::reportDropsTo(DropReport report) { report_ = std::move(report); }

// Dropped on the lower half of a row, or below the last one, the item lands after it.
void ListView::dropEvent(QDropEvent* event) {
    const QModelIndex dragged = currentIndex();
    if (!report_ || event->source() != this || !dragged.isValid()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const QModelIndex target = indexAt(at);
    const int rows = model()->rowCount();
    int to = rows - 1;
    if (target.isValid()) {
        const bool lowerHalf = at.y() > visualRect(target).center().y();
        to = target.row() + (lowerHalf ? 1 : 0);
        // Taking the item out moves the rows below it up by one: row 1 dropped on the lower half
        // of row 3 gives 4, then 3.
        if (to > dragged.row()) --to;
    }
    // Nothing is to be removed at the drag's source: the owner moves the item.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    report_(dragged.row(), std::clamp(to, 0, rows - 1));
}

QtListBox::QtListBox(QWidget* parent) : view_{parent} {
    view_.setModel(&model_);
    // Every row is one line of one font, so the view need not measure each of a long list.
    view_.setUniformItemSizes(true);
    view_.setSelectionMode(QAbstractItemView::SingleSelection);
    view_.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int QtListBox::count() const { return model_.size(); }

std::string QtListBox::item(int position) const { return model_.at(position); }

std::optional<int> QtListBox::selected() const {
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().row();
}

void QtListBox::append(std::string text) { model_.append(std::move(text)); }

void QtListBox::removeAt(int position) {
    // Qt may make a neighbour current when the current row goes.
    if (model_.removeAt(position)) selectNothing();
}

void QtListBox::insertAt(int position, std::string text) { model_.insertAt(position, std::move(text)); }

void QtListBox::select(std::optional<int> position) {
    // count() includes items not yet announced, but model_.index() gives a valid index only for
    // announced rows.
    model_.announceAppended();
    if (!position || *position < 0 || *position >= count()) {
        selectNothing();
        return;
    }
    const QModelIndex index = model_.index(*position);
    view_.setCurrentIndex(index);
    view_.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    view_.scrollTo(index);
}

void QtListBox::makeItemsMovable(ListView::DropReport report) {
    model_.setMovable(true);
    view_.setDragEnabled(true);
    view_.setAcceptDrops(true);
    view_.setDropIndicatorShown(true);
    view_.setDragDropMode(QAbstractItemView::InternalMove);
    view_.setDefaultDropAction(Qt::MoveAction);
    view_.reportDropsTo(std::move(report));
}

void QtListBox::clear() {
    model_.clear();
    selectNothing();
}

void QtListBox::selectNothing() {
    // This drops the current index too, which clearSelection() would keep.
    view_.selectionModel()->clear();
}

}  // namespace tav::qt
