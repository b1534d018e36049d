/*
 * Keeps a snapshot of the list box and of its file's text, and answers two independent questions
 * from it: whether the list was edited, and whether the file was. load(), reload() and save() all
 * end in remember(), which renews both halves together. The comparisons are by value, so an edit
 * that is undone again counts as no change.
 */
#include "ui/launch_list_document.h"

#include <algorithm>

#include "launch/launch_list_file.h"

namespace tav {

namespace {

// The entry kept selected across a reload: at its old place when it is still there, else its first place.
std::optional<int> placeOf(const std::vector<ListLine>& lines, const std::string& entry, int oldPlace) {
    // The old place wins over an earlier duplicate: in a, b, a with old place 2 the result is 2,
    // not 0.
    const auto at = static_cast<std::size_t>(oldPlace);
    if (at < lines.size() && lines[at].entry == entry) return oldPlace;
    const auto found = std::ranges::find(lines, entry, &ListLine::entry);
    if (found == lines.end()) return std::nullopt;
    return static_cast<int>(found - lines.begin());
}

}  // namespace

Status LaunchListDocument::load() {
    const Status loaded = LoadLaunchList(files_, locale_, listFile_, list_);
    // After a failed load there is no text to compare with, so fileChanged() stays false until a
    // reload or save records one.
    remember(loaded ? currentContent() : std::nullopt);
    return loaded;
}

bool LaunchListDocument::hasUnsavedChanges() const {
    if (list_.count() != static_cast<int>(entries_.size())) return true;
    for (int position = 0; position < list_.count(); ++position)
        if (list_.item(position) != entries_[static_cast<std::size_t>(position)]) return true;
    return false;
}

bool LaunchListDocument::fileChanged() const {
    if (!content_) return false;
    const std::optional<std::string> now = currentContent();
    return now && *now != *content_;
}

void LaunchListDocument::reload() {
    std::optional<std::string> content = currentContent();
    if (!content) return;
    const std::optional<int> selected = list_.selected();
    const std::string selectedEntry = selected ? list_.item(*selected) : std::string{};
    std::vector<ListLine> lines = listLinesOf(*content, locale_);
    // Must come before the loop below, which moves the entries out of lines.
    const std::optional<int> keep = selected ? placeOf(lines, selectedEntry, *selected) : std::nullopt;
    list_.clear();
    for (ListLine& line : lines) list_.append(std::move(line.entry));
    list_.select(keep);
    // The text the list was built from, not a fresh read: a write that lands in between still
    // shows as a change.
    remember(std::move(content));
}

Status LaunchListDocument::save() {
    const Status saved = SaveLaunchList(files_, locale_, listFile_, list_);
    // As written: a list read as UTF-8 is written back so, its mark kept.
    if (saved) remember(currentContent());
    return saved;
}

// Devices, pipes and links to nothing are never read.
std::optional<std::string> LaunchListDocument::currentContent() const {
    if (files_.notAFile(listFile_) || !files_.isFile(listFile_)) return std::nullopt;
    Result<std::string> content = files_.read(listFile_);
    if (!content) return std::nullopt;
    return std::move(*content);
}

void LaunchListDocument::remember(std::optional<std::string> content) {
    entries_ = entriesOf(list_);
    content_ = std::move(content);
}

}  // namespace tav
