#include "platform/qt/qt_list_box.h"

#include "platform/portable/list_display.h"
#include "platform/qt/qt_text.h"

namespace tav::qt {

int ByteStringListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : announced_; }

QVariant ByteStringListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return fromBytes(shownPartOf(at(index.row())));
}

void ByteStringListModel::append(std::string text) {
    items_.push_back(std::move(text));
    if (announcementQueued_) return;
    announcementQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { announceAppended(); }, Qt::QueuedConnection);
}

void ByteStringListModel::announceAppended() {
    announcementQueued_ = false;
    if (announced_ == size()) return;
    beginInsertRows({}, announced_, size() - 1);
    announced_ = size();
    endInsertRows();
}

bool ByteStringListModel::removeAt(int row) {
    if (row < 0 || row >= size()) return false;
    announceAppended();
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    --announced_;
    endRemoveRows();
    return true;
}

void ByteStringListModel::clear() {
    beginResetModel();
    items_.clear();
    announced_ = 0;
    endResetModel();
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
    if (model_.removeAt(position)) selectNothing();
}

void QtListBox::clear() {
    model_.clear();
    selectNothing();
}

void QtListBox::selectNothing() {
    view_.selectionModel()->clear();
}

}  // namespace tav::qt
