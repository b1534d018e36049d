/*
 * Turns the argument text into a mode and, for the modes that only answer, into the text and exit
 * status to give back. programModeOf() classifies the text first; answerTo() then takes the mode
 * and reads the command line again for what the mode does not carry: the file to check or the
 * mistaken option. Window and Automatic get no answer, which tells the caller to run the program
 * itself. Nothing is printed here; the caller writes output and errors.
 */
#include "app/command_line.h"

#include "launch/entry_check.h"
#include "launch/launch_runs.h"
#include "platform/portable/data_folder.h"
#include "platform/portable/path.h"
#include "platform/portable/text.h"
#include "version.h"

namespace tav {

namespace {

// The folder named is the one the program would use now; finding it makes nothing.
std::string helpText(Desktop& desktop) {
    return "Usage: tavrolin [-auto | --check [FILE] | --start-at-login | --no-start-at-login | --version | --help]\n"
           "\n"
           "Tavrolin starts a list of programs one after another, waits, and types keystroke\n"
           "commands into them. Without an argument it shows its window, where the list is\n"
           "kept and launched.\n"
           "\n"
           "  -auto                 launch the whole list without a window, then end: each log\n"
           "                        line goes to standard output, failures to standard error;\n"
           "                        the exit status is 0 when every launch was accepted and\n"
           "                        every keystroke command typed, 1 otherwise; when it fails, a\n"
           "                        notification says so (Notify=0 in Tavrolin.cfg turns it off)\n"
           "  --check [FILE]        check the launch list, or FILE, launching and typing nothing:\n"
           "                        a line for each entry that will not do what it says, then a\n"
           "                        summary; the exit status is 0 when nothing was found, 1 when\n"
           "                        something was, 2 when the list cannot be read\n"
           "  --start-at-login      start \"tavrolin -auto\" at each login\n"
           "  --no-start-at-login   no longer start it at login\n"
           "  --version             print the version, the copyright and the licence\n"
           "  -h, --help            print this help\n"
           "\n"
           "Files, in " + chooseDataFolder(desktop.program(), desktop.files()) + ":\n"
           "  autostart.cfg   the launch list, one entry a line: path[,delay][|command,...]\n"
           "  autostart.bak   the list as it was before the last save\n"
           "  Tavrolin.cfg    the window's place, and Notify=0 if wanted\n";
}

constexpr std::string_view kCheckSwitch = "--check";

// The list that `--check FILE` names, relative to the folder the program was started in, or the data
// folder's list; relative entries are checked from the data folder, where -auto runs. Writes nothing.
Answer checkList(Desktop& desktop, std::string_view named) {
    const std::string folder = chooseDataFolder(desktop.program(), desktop.files());
    const std::string list = named.empty() ? joinPath(folder, kListFileName, desktop.program().folderSeparator()) : std::string{named};
    ListCheck check = checkLaunchList(desktop, list, folder);
    return {check.exitStatus, std::move(check.output), std::move(check.errors)};
}

Answer answerToLoginChange(const LoginChange& changed, const std::string& place) {
    using enum LoginChange::Outcome;
    switch (changed.outcome) {
        case Registered:
            // An entry that was written but will not start counts as a failure: status 1, with the
            // reason on the error side.
            if (!changed.wontStart.empty())
                return {1, {}, "Tavrolin will not start at login: " + place + " is written, but " + changed.wontStart + "\n"};
            return {0, "Tavrolin will start with -auto at login: " + place + "\n", {}};
        case Removed: return {0, "Tavrolin will no longer start at login: " + place + " removed\n", {}};
        // Switching off what is not on succeeds, so --no-start-at-login can be repeated.
        case WasNotSet: return {0, "Tavrolin was not set to start at login\n", {}};
    }
    // Reached when the outcome matches no case above, so that an unexpected value is reported as a
    // failure.
    return {1, {}, "Cannot change the start at login in " + place + "\n"};
}

Answer startAtLogin(StartAtLogin& login, bool enabled) {
    // Asked for before the change, because the messages for success and for failure both name the
    // place.
    const std::string place = login.startAtLoginPlace();
    const Result<LoginChange> changed = login.setStartAtLogin(enabled);
    // A result here means only that the change gave an outcome; answerToLoginChange() can still
    // turn that into status 1.
    if (changed) return answerToLoginChange(*changed, place);
    const std::string what = enabled ? "Cannot register the start at login in " : "Cannot remove the start at login from ";
    return {1, {}, what + place + ": " + changed.reason() + "\n"};
}

// The version, its copyright and its licence, as LICENSE gives them.
std::string versionText() {
    // The TAVROLIN_ names must be string literals: the compiler joins them with their neighbours
    // into one text.
    return "Tavrolin " TAVROLIN_VERSION "\n"
           TAVROLIN_COPYRIGHT "\n"
           TAVROLIN_LICENSE ": you may use, copy, change and pass it on with this notice;\n"
           "it comes with no warranty of any kind.\n";
}

// An argument that looks like an option but is none is a mistake for one, not a window's argument.
bool isUnknownOption(std::string_view argumentText) { return argumentText.starts_with("--"); }

Answer unknownOption(std::string_view argumentText) {
    return {2, {}, "unknown option " + std::string{argumentText} + " (try --help)\n"};
}

}  // namespace

std::optional<std::string> listToCheck(std::string_view argumentText) {
    const std::string text = trimBlanks(argumentText);
    if (text == kCheckSwitch) return std::string{};
    // The blank belongs to the test: "--check my.cfg" passes, while "--checks" and
    // "--check=my.cfg" do not and end as unknown options.
    if (!text.starts_with(std::string{kCheckSwitch} + " ")) return std::nullopt;
    // For --check "my list.cfg" this holds the name with its quotes, and the next step strips
    // them. The size test there keeps a lone quote mark, which is both front and back, from being
    // taken for a pair.
    std::string file = trimBlanks(std::string_view{text}.substr(kCheckSwitch.size()));
    // A name with blanks comes quoted on the Windows command line.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    // Empty quotes also leave an empty text here, which checkList() treats like a bare --check.
    return file;
}

ProgramMode programModeOf(std::string_view argumentText, const Locale& locale) {
    const std::string text = trimBlanks(argumentText);
    if (IsAutoMode(text, locale)) return ProgramMode::Automatic;
    if (listToCheck(text)) return ProgramMode::Check;
    // The switches are compared with the whole text and in exact case, so "--help me" and "--Help"
    // are unknown options.
    if (text == "--help" || text == "-h") return ProgramMode::Help;
    if (text == "--version") return ProgramMode::Version;
    if (text == "--start-at-login") return ProgramMode::StartAtLogin;
    if (text == "--no-start-at-login") return ProgramMode::NoStartAtLogin;
    // Has to come after every known switch, since the long ones begin with "--" too. A mistaken
    // option with a single dash, such as "-x", passes this test and opens the window.
    if (isUnknownOption(text)) return ProgramMode::UnknownOption;
    return ProgramMode::Window;
}

std::optional<Answer> answerTo(ProgramMode mode, Desktop& desktop) {
    switch (mode) {
        case ProgramMode::Help: return Answer{0, helpText(desktop), {}};
        case ProgramMode::Version: return Answer{0, versionText(), {}};
        // The mode says only that a check was asked for, so the file is taken from the command
        // line again. The fallback covers a caller that passes Check while the command line holds
        // no such switch; the data folder's list is checked then.
        case ProgramMode::Check: return checkList(desktop, listToCheck(desktop.program().commandLine()).value_or(""));
        case ProgramMode::StartAtLogin: return startAtLogin(desktop.startAtLogin(), true);
        case ProgramMode::NoStartAtLogin: return startAtLogin(desktop.startAtLogin(), false);
        // Trimmed as programModeOf() trims it, so the message quotes the text that was judged,
        // with whatever follows the option.
        case ProgramMode::UnknownOption: return unknownOption(trimBlanks(desktop.program().commandLine()));
        case ProgramMode::Window:
        case ProgramMode::Automatic: return std::nullopt;
    }
    // Only a value outside the enumeration gets here, since each mode has its case above.
    return std::nullopt;
}

}  // namespace tav
