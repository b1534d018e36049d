#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"
#include "platform/program_context.h"
#include "platform/file_dialog_record.h"

namespace tav {

// A property or show operation given an argument out of its range.
class InvalidArgumentError : public std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
class OverflowError : public std::overflow_error {
    using std::overflow_error::overflow_error;
};

// The file-open and file-save dialogs, with their settings kept between uses.
class cFileDialog {
public:
    // Shown by the window; file names are taken apart at the desktop's folder separator.
    cFileDialog(Window& window, const ProgramContext& program, const Locale& locale);

    bool Cancel() const { return cancel_; }
    bool CancelError() const { return cancelError_; }
    void CancelError(bool bCancelError) { cancelError_ = bCancelError; }
    std::string FileName() const { return fileName_.value_or(""); }
    void FileName(const std::string& sFilename);
    std::string FileTitle() const { return fileTitle_.value_or(""); }
    void FileTitle(const std::string& vNewValue) { fileTitle_ = vNewValue; }
    std::string Filter() const { return filter_.value_or(""); }
    void Filter(const std::string& sFilter);
    std::int32_t FilterIndex() const { return static_cast<std::int32_t>(record_.nFilterIndex); }
    void FilterIndex(std::int32_t lFilterIndex) { record_.nFilterIndex = static_cast<std::uint32_t>(lFilterIndex); }
    std::string DefaultExt() const { return defaultExt_.value_or(""); }
    void DefaultExt(const std::string& sDefaultExt);
    std::string DialogTitle() const { return record_.lpstrTitle.value_or(""); }
    void DialogTitle(const std::string& vNewValue) { record_.lpstrTitle = vNewValue; }
    std::uint32_t flags() const { return flags_; }
    void flags(std::uint32_t vNewValue) { flags_ = vNewValue; }
    WindowHandle hwnd() const { return record_.hwndOwner; }
    void hwnd(WindowHandle vNewValue) { record_.hwndOwner = vNewValue; }
    std::string InitDir() const { return initDir_.value_or(""); }
    void InitDir(const std::string& vNewValue);

    void ShowOpen();
    void ShowSave();
    void ParseMultiFileName(std::string& sDir, std::vector<std::string>& sFiles, std::int32_t& lFileCount) const;

    // The record as the next dialog gets it, and as the last one left it.
    const OpenFileName& record() const { return record_; }

private:
    static std::string StripNull(const std::string& text);
    // Lengths are counted in characters of the code page, as the dialog's buffers are.
    std::size_t charactersOf(std::string_view text) const;
    // Sets Cancel, builds the buffers and shows the dialog; true when the user accepted a file.
    bool showDialog(FileDialogKind kind, std::uint32_t dialogFlags, std::size_t bufferSize);
    void parseOneFile(const std::string& file, std::string& sDir, std::vector<std::string>& sFiles,
                      std::int32_t& lFileCount) const;
    static void parseSeveralFiles(std::string_view selection, std::string& sDir, std::vector<std::string>& sFiles,
                                  std::int32_t& lFileCount);

    Window& window_;
    const ProgramContext& program_;
    const Locale& locale_;
    OpenFileName record_;
    bool cancelError_ = false;
    std::optional<std::string> fileName_;
    std::optional<std::string> fileTitle_;
    std::optional<std::string> filter_;
    std::optional<std::string> defaultExt_;
    std::optional<std::string> initDir_;
    std::uint32_t flags_ = 0;
    bool cancel_ = false;
};

}  // namespace tav
