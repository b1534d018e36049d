#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace tav::qt {

// The items as the bytes they were given, so no byte is changed on the way through the window;
// each is turned into display text only when a row is painted.
class ByteStringListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::string& at(int row) const { return items_.at(static_cast<std::size_t>(row)); }
    void append(const std::string& text);
    void removeAt(int row);
    void clear();

private:
    std::vector<std::string> items_;
};

// A single-selection, unsorted list box on a QListView.
class QtListBox : public ListBox {
public:
    explicit QtListBox(QWidget* parent);

    int count() const override;
    std::string item(int position) const override;
    std::optional<int> selected() const override;
    void append(const std::string& text) override;
    void removeAt(int position) override;
    void clear() override;

    QListView& view() { return view_; }

private:
    void selectNothing();

    ByteStringListModel model_;  // outlives the view that shows it
    QListView view_;
};

}  // namespace tav::qt
