/*
 * Keeps a file dialog's settings, shows the dialog through the window and takes its answer apart.
 * The setters and showDialog fill one shared record, which the window gets and from which ShowOpen
 * and ShowSave read the result. The file name is both input and output, so an accepted name is the
 * starting name of the next dialog. ParseMultiFileName works on that stored name and therefore
 * comes after a ShowOpen with multiple selection.
 */
#include "ui/file_dialog.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/portable/text.h"

namespace tav {

namespace {

constexpr std::size_t kBufferSize = 1024;
constexpr std::size_t kMultipleSelectionBufferSize = 8192;
// The filter's length was counted with a 16-bit signed counter.
constexpr std::size_t kFilterLengthLimit = 32767;
// Built by count, because a literal "\0\0" would be read as a C string and end at its first NUL.
const std::string kTwoNuls(2, '\0');

// Each bar or colon ends a string, and the two NULs end the list: "All Files (*.*)|*.*" becomes a
// description and a pattern with a NUL between them. A colon inside a description divides it as
// well.
std::string filterList(std::string text) {
    std::ranges::replace(text, '|', '\0');
    std::ranges::replace(text, ':', '\0');
    return text + kTwoNuls;
}

}  // namespace

cFileDialog::cFileDialog(Window& window, const ProgramContext& program, const Locale& locale)
    : window_{window}, program_{program}, locale_{locale} {}

// The name is stored before its length is checked, so after the exception FileName() returns the
// refused name. Exactly 1024 characters still pass.
void cFileDialog::FileName(const std::string& sFilename) {
    fileName_ = sFilename;
    if (const std::size_t characters = charactersOf(sFilename); characters > kBufferSize)
        throw InvalidArgumentError("The file name has " + std::to_string(characters) +
                                   " characters, more than the 1024 a dialog takes");
}

// A refused filter is what Filter() returns afterwards, while the record keeps the filter it had
// before.
void cFileDialog::Filter(const std::string& sFilter) {
    filter_ = sFilter;
    if (const std::size_t characters = charactersOf(sFilter); characters >= kFilterLengthLimit)
        throw OverflowError("The filter has " + std::to_string(characters) +
                            " characters, more than the 32766 a dialog takes");
    record_.lpstrFilter = filterList(sFilter);
}

void cFileDialog::DefaultExt(const std::string& sDefaultExt) {
    defaultExt_ = sDefaultExt;
    record_.lpstrDefExt = sDefaultExt + kTwoNuls;
}

void cFileDialog::InitDir(const std::string& vNewValue) {
    initDir_ = vNewValue;
    record_.lpstrInitialDir = vNewValue + kTwoNuls;
}

// Multiple selection needs OFN_EXPLORER, since the old-style dialog separates names by spaces and
// not by the NULs that parsing relies on. The flag goes into the record only; flags_ stays as the
// caller set it. A cancelled dialog leaves the earlier name and title in place.
void cFileDialog::ShowOpen() {
    const bool multipleSelection = (flags_ & OFN_ALLOWMULTISELECT) != 0;
    const bool accepted = showDialog(FileDialogKind::Open, multipleSelection ? flags_ | OFN_EXPLORER : flags_,
                                     multipleSelection ? kMultipleSelectionBufferSize : kBufferSize);
    if (!accepted) return;
    // The whole buffer: the names of a multiple selection follow the first NUL.
    if ((record_.Flags & OFN_ALLOWMULTISELECT) != 0) {
        fileName_ = record_.lpstrFile;
        return;
    }
    fileName_ = StripNull(record_.lpstrFile);
    fileTitle_ = StripNull(record_.lpstrFileTitle);
}

// Unlike ShowOpen, a cancelled save empties the file name. The file title is not read back in
// either case.
void cFileDialog::ShowSave() {
    if (showDialog(FileDialogKind::Save, flags_, kBufferSize))
        fileName_ = StripNull(record_.lpstrFile);
    else
        fileName_ = std::string{};
}

bool cFileDialog::showDialog(FileDialogKind kind, std::uint32_t dialogFlags, std::size_t bufferSize) {
    cancel_ = false;
    const std::string file = FileName();
    const std::string title = FileTitle();
    const std::size_t fileCharacters = charactersOf(file);
    const std::size_t titleCharacters = charactersOf(title);
    // The setter's limit does not cover each name that arrives here: one kept from a multiple
    // selection may fill the larger buffer, and a title is not checked when it is set.
    if (fileCharacters > bufferSize || titleCharacters > bufferSize)
        throw InvalidArgumentError("The file name or title is longer than the dialog's buffer of " +
                                   std::to_string(bufferSize) + " characters");
    record_.Flags = dialogFlags;
    // Filled up to N characters, not bytes: a character may take several.
    record_.lpstrFile = paddedWithNuls(file, file.size() + bufferSize - fileCharacters);
    record_.nMaxFile = static_cast<std::uint32_t>(bufferSize);
    // A title of 4 characters in 5 bytes is filled to 5 + 1024 - 4 = 1025 bytes, which make 1024
    // characters.
    record_.lpstrFileTitle = paddedWithNuls(title, title.size() + bufferSize - titleCharacters);
    record_.nMaxFileTitle = static_cast<std::uint32_t>(bufferSize);
    cancel_ = window_.showFileDialog(kind, record_) == 0;
    return !cancel_;
}

// "/d", "a" and "b" with single NULs between them give the folder "/d" and two files; "/d/a" alone
// gives "/d/" and "a". So the folder ends in a separator only in the second case. Two NULs must
// end the selection, so a name already cut by StripNull is refused.
void cFileDialog::ParseMultiFileName(std::string& sDir, std::vector<std::string>& sFiles,
                                     std::int32_t& lFileCount) const {
    const std::string file = FileName();
    const std::size_t selectionEnd = file.find(kTwoNuls);
    if (selectionEnd == std::string::npos)
        throw InvalidArgumentError("The file name holds no selection ended by two NULs");
    const std::string_view selection = std::string_view{file}.substr(0, selectionEnd);
    if (selection.find('\0') == std::string_view::npos)
        parseOneFile(file, sDir, sFiles, lFileCount);
    else
        parseSeveralFiles(selection, sDir, sFiles, lFileCount);
}

// Replaces the caller's array and count, whereas parseSeveralFiles adds to them.
void cFileDialog::parseOneFile(const std::string& file, std::string& sDir, std::vector<std::string>& sFiles,
                               std::int32_t& lFileCount) const {
    // The whole text is searched, the characters behind the two NULs included.
    const std::size_t separator = file.rfind(program_.folderSeparator());
    // Without a separator the name is the whole text, NULs and all.
    if (separator == std::string::npos) {
        sFiles = {file};
        sDir.clear();
    } else {
        sFiles = {StripNull(file.substr(separator + 1))};
        sDir = file.substr(0, separator + 1);
    }
    lFileCount = 1;
}

// On entry lFileCount says how many of the caller's files to keep. With a count of 2, an array of
// 5 and 3 new names, the array is cut to 2, takes the 3 and the count becomes 5.
void cFileDialog::parseSeveralFiles(std::string_view selection, std::string& sDir,
                                    std::vector<std::string>& sFiles, std::int32_t& lFileCount) {
    std::vector<std::string> pieces = divide(selection, std::string_view{"\0", 1});
    // The first piece is the folder, not a name.
    const std::size_t names = pieces.size() - 1;
    // Must precede the next check and the resize: a negative count would overflow the subtraction
    // and turn into a huge size.
    if (lFileCount < 0)
        throw InvalidArgumentError("The file count " + std::to_string(lFileCount) + " is negative");
    if (names > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lFileCount))
        throw OverflowError("The file count " + std::to_string(lFileCount) + " cannot take " +
                            std::to_string(names) + " more names");
    // Built aside, so that a failure leaves the caller's array as it was.
    std::vector<std::string> files{sFiles};
    // A count beyond the array's size fills the gap with empty names.
    files.resize(static_cast<std::size_t>(lFileCount));
    files.insert(files.end(), std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
    sDir = std::move(pieces.front());
    sFiles = std::move(files);
    lFileCount += static_cast<std::int32_t>(names);
}

std::size_t cFileDialog::charactersOf(std::string_view text) const { return locale_.characterCount(text); }

// Text without a NUL comes back whole, because find then returns npos.
std::string cFileDialog::StripNull(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace tav
