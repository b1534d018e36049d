#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace tav::qt {

// The items as the bytes they were given, so no byte is changed on the way through the window;
// each is turned into display text, cut to what a row can show, only when a row is painted. Appended items reach the views in
// one batch when the event loop next runs, as a view told of each of 32,767 rows on its own would
// make the start slow.
class ByteStringListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The rows the views know of.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // A list whose items can be moved lets them be dragged and dropped within it; the drop itself
    // moves nothing: the list's owner moves the item.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    void setMovable(bool movable) { movable_ = movable; }

    // Every item, those not yet shown included.
    int size() const { return static_cast<int>(items_.size()); }
    const std::string& at(int row) const { return items_.at(static_cast<std::size_t>(row)); }
    void append(std::string text);
    // False, changing nothing, for a row outside the list.
    bool removeAt(int row);
    void insertAt(int row, std::string text);
    void clear();
    // Tells the views of the items appended since they last heard.
    void announceAppended();

private:
    std::vector<std::string> items_;
    int announced_ = 0;
    bool announcementQueued_ = false;
    bool movable_ = false;
};

// The list's view; a drop of one of its own items is reported as a move from its row to the row
// it lands on, and changes nothing itself.
class ListView : public QListView {
public:
    using DropReport = std::function<void(int from, int to)>;
    using QListView::QListView;
    void reportDropsTo(DropReport report);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    DropReport report_;
};

// A single-selection, unsorted list box on a QListView.
class QtListBox : public ListBox {
public:
    explicit QtListBox(QWidget* parent);

    int count() const override;
    std::string item(int position) const override;
    std::optional<int> selected() const override;
    void append(std::string text) override;
    void removeAt(int position) override;
    void insertAt(int position, std::string text) override;
    void select(std::optional<int> position) override;
    void clear() override;

    ListView& view() { return view_; }
    // Items dragged within the list are reported, not moved.
    void makeItemsMovable(ListView::DropReport report);

private:
    void selectNothing();

    ByteStringListModel model_;  // outlives the view that shows it
    ListView view_;
};

}  // namespace tav::qt
