/*
 * Runs a Windows file dialog over a record of strings: each text is copied into a buffer of its
 * own, an OPENFILENAMEA points at the buffers, and after the call buffers and numbers are copied
 * back. The buffers are locals that must stay in place until then, because the structure holds
 * bare pointers into them. A missing optional text goes in as a null pointer and comes back
 * missing.
 */
#include "platform/win32/file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/com_apartment.h"

namespace tav::win32 {

namespace {

// One text field in the form the A functions take: its bytes, one terminating NUL, and room for
// as many bytes as the dialog may write.
class TextField {
public:
    // A text of 5 bytes with a capacity of 260 gets a length of 260 and 261 bytes of storage; a
    // text longer than the capacity keeps its full length.
    TextField(const std::string& text, std::size_t capacity)
        : length_{std::max(text.size(), capacity)}, bytes_(length_ + 1, '\0') {
        // Copies by length, so NULs inside the text survive, as between the parts of a filter
        // list.
        std::copy(text.begin(), text.end(), bytes_.begin());
    }
    char* data() { return bytes_.data(); }
    // The whole field, NULs and all: as long as it went in, or as the room the dialog had.
    std::string whole() const { return std::string{bytes_.data(), length_}; }

private:
    // Must be declared before bytes_, whose initializer reads it.
    std::size_t length_;
    std::vector<char> bytes_;
};

class OptionalField {
public:
    explicit OptionalField(const std::optional<std::string>& text) {
        // Capacity 0 leaves the field as long as its text, plus the terminating NUL.
        if (text) field_.emplace(*text, 0);
    }
    // Null says that the field was not given, which is not the same as an empty text.
    char* data() { return field_ ? field_->data() : nullptr; }
    std::optional<std::string> whole() const {
        return field_ ? std::optional<std::string>{field_->whole()} : std::nullopt;
    }

private:
    std::optional<TextField> field_;
};

}  // namespace

std::int32_t showFileDialog(FileDialogKind kind, OpenFileName& record) {
    OptionalField filter{record.lpstrFilter};
    OptionalField customFilter{record.lpstrCustomFilter};
    // The dialog is told it may write nMaxFile bytes, so the buffer is sized by that and not by
    // the text alone.
    TextField file{record.lpstrFile, record.nMaxFile};
    TextField fileTitle{record.lpstrFileTitle, record.nMaxFileTitle};
    OptionalField initialDir{record.lpstrInitialDir};
    OptionalField title{record.lpstrTitle};
    OptionalField defExt{record.lpstrDefExt};
    OptionalField templateName{record.lpTemplateName};

    // The record's 76 is the 32-bit size; this build passes its own.
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = reinterpret_cast<HWND>(record.hwndOwner);
    dialog.lpstrFilter = filter.data();
    dialog.lpstrCustomFilter = customFilter.data();
    dialog.nMaxCustFilter = record.nMaxCustFilter;
    dialog.nFilterIndex = record.nFilterIndex;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = record.nMaxFile;
    dialog.lpstrFileTitle = fileTitle.data();
    dialog.nMaxFileTitle = record.nMaxFileTitle;
    dialog.lpstrInitialDir = initialDir.data();
    dialog.lpstrTitle = title.data();
    dialog.Flags = record.Flags;
    dialog.nFileOffset = record.nFileOffset;
    dialog.nFileExtension = record.nFileExtension;
    dialog.lpstrDefExt = defExt.data();
    dialog.lCustData = record.lCustData;
    dialog.lpTemplateName = templateName.data();

    enterComApartment();
    const BOOL accepted = kind == FileDialogKind::Open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);

    // The structure's size is not copied back, so the record keeps its own.
    record.hwndOwner = reinterpret_cast<WindowHandle>(dialog.hwndOwner);
    record.lpstrFilter = filter.whole();
    record.lpstrCustomFilter = customFilter.whole();
    record.nMaxCustFilter = dialog.nMaxCustFilter;
    record.nFilterIndex = dialog.nFilterIndex;
    // An Explorer-style multiple selection puts NULs between the folder and the names; taking the
    // whole buffer keeps what follows the first one.
    record.lpstrFile = file.whole();
    record.nMaxFile = dialog.nMaxFile;
    record.lpstrFileTitle = fileTitle.whole();
    record.nMaxFileTitle = dialog.nMaxFileTitle;
    record.lpstrInitialDir = initialDir.whole();
    record.lpstrTitle = title.whole();
    record.Flags = dialog.Flags;
    // Both offsets count from the start of lpstrFile, which is returned unshortened, so they still
    // point at the same bytes.
    record.nFileOffset = dialog.nFileOffset;
    record.nFileExtension = dialog.nFileExtension;
    record.lpstrDefExt = defExt.whole();
    record.lCustData = dialog.lCustData;
    record.lpTemplateName = templateName.whole();
    // 0 stands for a cancel as well as for a failure.
    return accepted ? 1 : 0;
}

}  // namespace tav::win32
