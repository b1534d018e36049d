#include "launch/entry_check.h"

#include "launch/command_check.h"
#include "launch/launch_entry.h"
#include "launch/launch_list_file.h"
#include "launch/log_lines.h"
#include "launch/unopenable_path.h"
#include "platform/portable/locale_numbers.h"
#include "platform/portable/text.h"

namespace tav {

namespace {

// What each refusal of the shell means, after the code that the log shows.
std::string meaningOf(std::int32_t code) {
    switch (code) {
    case 2: return "the file is not found";
    case 3: return "the path is not found";
    case 5: return "access is denied";
    case 8: return "not enough memory";
    case 11: return "not a program this system can run";
    case 31: return "no application is registered to open it";
    default: return "the shell refuses it";
    }
}

// A path holding more separators than this is not looked for, so a long entry stays quick.
constexpr std::size_t kMostSeparatorsInAPath = 16;

// The texts the path would have been had the entry not been cut at its first "," or "|": the
// entry up to each later separator, and the whole entry.
std::vector<std::string> uncutPaths(const std::string& entry) {
    std::vector<std::string> paths;
    const std::size_t cut = entry.find_first_of(",|");
    for (std::size_t end = entry.find_first_of(",|", cut + 1);
         end != std::string::npos && paths.size() < kMostSeparatorsInAPath; end = entry.find_first_of(",|", end + 1))
        paths.push_back(trim(std::string_view{entry}.substr(0, end)));
    paths.push_back(entry);
    return paths;
}

std::string summaryOf(std::size_t withProblems, std::size_t entries) {
    return std::to_string(withProblems) + " of " + std::to_string(entries) + " entries " +
           (withProblems == 1 ? "has" : "have") + " problems\n";
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    return text;
}

}  // namespace

std::vector<std::string> EntryCheck::problemsOf(const std::string& entry) {
    const EntryParts parts = takeEntryApart(entry);
    if (!parts.path) return {"no path, so nothing is launched"};
    std::vector<std::string> problems;
    if (const auto unopenable = whyPathCannotOpen(*parts.path))
        problems.push_back(concatenated({*parts.path, " will not open: ", statusText(kUnopenablePath), " (", *unopenable, ")"}));
    else if (const std::int32_t code = shell_.checkShellOpen(std::string{*parts.path}); code != kShellOpenAccepted) {
        if (auto uncut = uncutPath(entry, *parts.path, code)) return {std::move(*uncut)};
        problems.push_back(concatenated({*parts.path, " will not open: ", statusText(code), " (", meaningOf(code), ")"}));
    }
    if (parts.barPieces > 2)
        problems.push_back("the commands are not typed: an entry with more than one \"|\" is launched with no commands");
    addCommandProblems(parts, problems);
    return problems;
}

// A path that will not open (with the shell's code), where the text beyond its first "," or "|"
// would: the path was meant to hold that character, and the rest of the entry is no delay or
// command of it.
std::optional<std::string> EntryCheck::uncutPath(const std::string& entry, std::string_view path, std::int32_t code) {
    const std::size_t cut = entry.find_first_of(",|");
    if (cut == std::string::npos) return std::nullopt;
    for (const std::string& uncut : uncutPaths(entry))
        if (!whyPathCannotOpen(uncut) && shell_.checkShellOpen(uncut) == kShellOpenAccepted)
            return concatenated({"the path ", uncut, " holds \"", std::string_view{&entry[cut], 1},
                                 "\", which an entry cannot hold: ", path, " is opened instead (", statusText(code), ")"});
    return std::nullopt;
}

void EntryCheck::addCommandProblems(const EntryParts& parts, std::vector<std::string>& problems) {
    if (!parts.commandPart || parts.commandPieces.empty()) return;
    const std::optional<std::int32_t> delay =
        parts.delayField ? toInt32(*parts.delayField, locale_.numberFormat()) : std::nullopt;
    if (const auto fault = delayFault(parts.delayField, delay)) problems.push_back(commandsNotTyped(*parts.commandPart, *fault));
    for (const std::string_view piece : parts.commandPieces) {
        const Status typed = checkCommandTypable(piece, keyboard_, [] { return true; });
        // Without a key route only the notation was checked; the list's report says why, once.
        if (typed.is(Failure::Unavailable)) {
            if (!keyRouteUnchecked_) keyRouteUnchecked_ = typed.reason();
        } else if (!typed) {
            problems.push_back(commandNotTyped(piece, typed.reason()));
        }
    }
}

ListCheck checkLaunchList(Desktop& desktop, const std::string& listFile, const std::string& runFolder) {
    const Result<std::vector<ListLine>> entries = ReadLaunchListFile(desktop.files(), desktop.locale(), listFile);
    if (!entries) return {2, {}, entries.reason() + "\n"};
    // A folder that cannot be entered leaves relative paths to ours.
    if (!runFolder.empty()) desktop.program().setCurrentFolder(runFolder);

    EntryCheck check{desktop.shell(), desktop.keyboard(), desktop.locale()};
    ListCheck result;
    std::size_t withProblems = 0;
    std::size_t checked = 0;
    for (const ListLine& line : *entries) {
        if (isTurnedOff(line.entry)) continue;
        ++checked;
        const std::vector<std::string> problems = check.problemsOf(line.entry);
        if (problems.empty()) continue;
        ++withProblems;
        result.output += "Line " + std::to_string(line.line) + ": " + joined(problems) + "\n";
    }
    if (const auto& unchecked = check.keyRouteUnchecked())
        result.output += "Keystroke commands were not checked against the keyboard: " + *unchecked + "\n";
    result.output += summaryOf(withProblems, checked);
    result.exitStatus = withProblems == 0 ? 0 : 1;
    return result;
}

}  // namespace tav
