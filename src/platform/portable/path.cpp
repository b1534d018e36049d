#include "platform/portable/path.h"

#include <cctype>

namespace tav {

namespace {

// The text before a path's last separator names a root when it is nothing or a drive ("C:"): the
// folder is then that root with its separator, as "C:" alone means the drive's current folder.
bool namesRoot(std::string_view beforeSeparator, char separator) {
    if (beforeSeparator.empty()) return true;
    return separator == '\\' && beforeSeparator.size() == 2 && beforeSeparator[1] == ':';
}

}  // namespace

std::string ParentFolder(std::string_view path, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string_view::npos) return {};
    const std::string_view before = path.substr(0, last);
    return std::string{namesRoot(before, separator) ? path.substr(0, last + 1) : before};
}

std::string folderOf(std::string_view path, char separator) {
    std::string folder = ParentFolder(path, separator);
    return folder.empty() ? std::string{"."} : folder;
}

std::string fileNameOf(std::string_view path, char separator) {
    const std::size_t last = path.rfind(separator);
    return std::string{last == std::string_view::npos ? path : path.substr(last + 1)};
}

std::string joinPath(std::string_view folder, std::string_view name, char separator) {
    std::string path{folder};
    if (path.empty() || path.back() != separator) path.push_back(separator);
    return path.append(name);
}

bool hasUriScheme(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace tav
