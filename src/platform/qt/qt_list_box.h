#pragma once

#include <QAbstractListModel>
#include <QListView>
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

    // Every item, those not yet shown included.
    int size() const { return static_cast<int>(items_.size()); }
    const std::string& at(int row) const { return items_.at(static_cast<std::size_t>(row)); }
    void append(std::string text);
    // False, changing nothing, for a row outside the list.
    bool removeAt(int row);
    void clear();
    // Tells the views of the items appended since they last heard.
    void announceAppended();

private:
    std::vector<std::string> items_;
    int announced_ = 0;
    bool announcementQueued_ = false;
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
    void clear() override;

    QListView& view() { return view_; }

private:
    void selectNothing();

    ByteStringListModel model_;  // outlives the view that shows it
    QListView view_;
};

}  // namespace tav::qt
