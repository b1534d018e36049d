#include "platform/posix/login/start_at_login.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/portable/path.h"
#include "platform/posix/glib_handles.h"

namespace tav {

namespace {

constexpr std::string_view kReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";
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

constexpr const char* kGroup = "Desktop Entry";
// systemd refuses a unit's program path holding these (and control characters), and its
// xdg-autostart generator does not expand "%%" in the program's path.
constexpr std::string_view kRefusedBySystemd = "\"'\\$%";

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;
struct ArgumentsFree {
    void operator()(gchar** arguments) const { g_strfreev(arguments); }
};

// Tavrolin's own keys of the entry, in their order.
std::vector<std::pair<std::string, std::string>> ownKeys(std::string_view program) {
    return {{"Type", "Application"},
            {"Name", "Tavrolin"},
            {"Comment", "Launches the programs of the Tavrolin list"},
            {"Exec", execArgument(program) + " -auto"},
            // A program removed since is not started, nor reported as a failed start, at each login.
            {"TryExec", escapedString(program)},
            {"Icon", TAVROLIN_APP_ID},
            {"Terminal", "false"}};
}

// The user's entry with Tavrolin's own keys set again, the keys the user added kept; none when the
// bytes are not a desktop entry.
std::optional<std::string> mergedEntry(std::string_view existing, std::string_view program) {
    const KeyFilePtr file{g_key_file_new()};
    if (!g_key_file_load_from_data(file.get(), existing.data(), existing.size(),
                                   static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                   nullptr) ||
        !g_key_file_has_group(file.get(), kGroup))
        return std::nullopt;
    for (const auto& [key, value] : ownKeys(program)) g_key_file_set_value(file.get(), kGroup, key.c_str(), value.c_str());
    // The desktops' own switches that turn the entry off: Hidden=true says it is deleted, GNOME's
    // settings write X-GNOME-Autostart-enabled=false.
    for (const char* off : {"Hidden", "X-GNOME-Autostart-enabled"}) g_key_file_remove_key(file.get(), kGroup, off, nullptr);
    const TextPtr data{g_key_file_to_data(file.get(), nullptr, nullptr)};
    return std::string{data.get()};
}

bool isControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string describedCharacter(char c) {
    if (c == '\t') return "a tab";
    if (isControlCharacter(c)) return "a control character";
    return std::string{"\""} + c + "\"";
}

std::string refusedBySystemd(std::string_view program) {
    for (const char c : program)
        if (kRefusedBySystemd.find(c) != std::string_view::npos || isControlCharacter(c))
            return "its path " + std::string{program} + " holds " + describedCharacter(c) +
                   ", and systemd starts no program at login whose path holds one: move the program to another folder";
    return {};
}

// What GLib's desktop entry loader makes of the entry, as g_desktop_app_info_new_from_filename does
// it (without its lists of installed entries, which a process keeps once read): the Exec line
// taken apart by shell rules must name a program that is there, this program, with -auto.
std::string refusedByGlib(const std::string& place, std::string_view program) {
    const KeyFilePtr file{g_key_file_new()};
    if (!g_key_file_load_from_file(file.get(), place.c_str(), G_KEY_FILE_NONE, nullptr))
        return "GLib cannot read " + place + " back as a desktop entry";
    const TextPtr exec{g_key_file_get_string(file.get(), kGroup, "Exec", nullptr)};
    gchar** parsed = nullptr;
    if (!exec || !g_shell_parse_argv(exec.get(), nullptr, &parsed, nullptr))
        return "GLib cannot take apart the Exec line of " + place;
    const std::unique_ptr<gchar*, ArgumentsFree> arguments{parsed};
    if (const TextPtr found{g_find_program_in_path(parsed[0])}; !found)
        return "GLib finds no program " + std::string{parsed[0]} + ", which the Exec line of " + place + " names";
    if (g_strv_length(parsed) != 2 || parsed[0] != program || std::string_view{parsed[1]} != "-auto")
        return "GLib reads the Exec line of " + place + " as another program";
    return {};
}

}  // namespace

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
    std::string entry = "[" + std::string{kGroup} + "]\n";
    for (const auto& [key, value] : ownKeys(program)) entry += key + "=" + value + "\n";
    return entry;
}

Status writeAutostartEntry(FileSystem& files, const std::string& place, const std::string& program) {
    if (!g_utf8_validate(program.data(), static_cast<gssize>(program.size()), nullptr))
        return Status::failure("the program's path " + program + " is not UTF-8, as a desktop entry must be");
    const std::string folder = folderOf(place, '/');
    if (const Status made = files.createFolder(folder); !made)
        return Status::failure("Cannot create the folder " + folder + ": " + made.reason());
    const Result<std::string> existing = files.isFile(place) ? files.read(place) : Result<std::string>{std::string{}};
    if (!existing) return existing.status();
    return files.replace(place, mergedEntry(*existing, program).value_or(autostartEntry(program)));
}

std::string whyEntryWontStart(const std::string& place, std::string_view program) {
    if (std::string refused = refusedBySystemd(program); !refused.empty()) return refused;
    return refusedByGlib(place, program);
}

Result<bool> removeAutostartEntry(const std::string& place) {
    if (::unlink(place.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    return Result<bool>::failure(std::strerror(errno));
}

}  // namespace tav
