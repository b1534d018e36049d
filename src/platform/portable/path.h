#pragma once

#include <string>
#include <string_view>

namespace tav {

// Path operations for either platform's separator ("/" on Linux, "\" on Windows).

// The working folder of a path: the text before its last separator, a root keeping its separator;
// the empty text (none) for a path without a separator.
std::string ParentFolder(std::string_view path, char separator);

// The folder that holds the path, as ParentFolder gives it, and "." for a bare name.
std::string folderOf(std::string_view path, char separator);

// The text after the path's last separator; the whole path when it has none.
std::string fileNameOf(std::string_view path, char separator);

// Joins a folder and a file name with exactly one separator.
std::string joinPath(std::string_view folder, std::string_view name, char separator);

// Whether the name begins with a URI scheme ("https:", "mailto:"): two characters or more, so
// that a drive letter ("C:") or a name like "a:b" stays a file.
bool hasUriScheme(std::string_view name);

}  // namespace tav
