#include "ui/file_dialog.h"

// Placeholder until the file chooser lands.
namespace tav {
cFileDialog::cFileDialog(Desktop& desktop) : desktop_{desktop} {}
void cFileDialog::FileName(const std::string& sFilename) { fileName_ = sFilename; }
void cFileDialog::Filter(const std::string& sFilter) { filter_ = sFilter; }
void cFileDialog::DefaultExt(const std::string& sDefaultExt) { defaultExt_ = sDefaultExt; }
void cFileDialog::InitDir(const std::string& vNewValue) { initDir_ = vNewValue; }
void cFileDialog::ShowOpen() { cancel_ = true; }
void cFileDialog::ShowSave() { cancel_ = true; }
void cFileDialog::ParseMultiFileName(std::string&, std::vector<std::string>&, std::int32_t&) const {}
std::string cFileDialog::StripNull(const std::string& text) { return text; }
}  // namespace tav
