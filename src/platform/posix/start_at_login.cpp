/*
 * Writes and removes the desktop entry that starts a program at login. The program's path passes
 * through two layers of escaping, first the quoting of Exec and then that of string values, before
 * it is put into the entry's text. Writing checks the path and makes the folder before the file is
 * replaced, so a failure in either leaves an existing entry as it was.
 */
#include "platform/posix/start_at_login.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/portable/path.h"

namespace tav {

namespace {

constexpr std::string_view kReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";
// Each of these is also in kReservedCharacters, so an argument that gets a backslash also gets the
// quotes in which it counts.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// The desktop entry's own escapes for a string value, applied last.
std::string escapedString(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace

// A reader undoes the layers in reverse, so the order here matters. The path /a b$ becomes "/a
// b\$" with its quotes, and then "/a b\\$" once the string escapes double the backslash.
std::string execArgument(std::string_view argument) {
    std::string quoted;
    for (const char c : argument) {
        if (c == '%') quoted.push_back('%');
        else if (kEscapedInQuotes.find(c) != std::string_view::npos) quoted.push_back('\\');
        quoted.push_back(c);
    }
    if (argument.find_first_of(kReservedCharacters) != std::string_view::npos) quoted = '"' + quoted + '"';
    return escapedString(quoted);
}

std::string autostartEntry(std::string_view program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tavrolin\n"
           "Comment=Launches the programs of the Tavrolin list\n"
           "Exec=" + execArgument(program) + " -auto\n"
           "Terminal=false\n";
}

Status writeAutostartEntry(FileSystem& files, const std::string& place, const std::string& program) {
    // Checked before anything is touched on disk. With a length given, a zero byte inside the path
    // is refused too.
    if (!g_utf8_validate(program.data(), static_cast<gssize>(program.size()), nullptr))
        return Status::failure("the program's path " + program + " is not UTF-8, as a desktop entry must be");
    const std::string folder = folderOf(place, '/');
    if (const Status made = files.createFolder(folder); !made)
        return Status::failure("Cannot create the folder " + folder + ": " + made.reason());
    return files.replace(place, autostartEntry(program));
}

Status removeAutostartEntry(const std::string& place) {
    if (::unlink(place.c_str()) != 0 && errno != ENOENT) return Status::failure(std::strerror(errno));
    return Status::success();
}

}  // namespace tav
