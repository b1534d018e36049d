/*
 * Keeps settings as an ordered list of name and escaped value, read from a file of name=value
 * lines. ReadCFG replaces the whole list, so it has to come before any AddToCFG whose change is to
 * last. GetValue unescapes on the way out and AddToCFG escapes on the way in, while WriteCFG
 * writes the stored form unchanged. Lines that ReadCFG does not keep, such as // comments, are not
 * written back.
 */
#include "settings/ez_cfg.h"

#include <algorithm>
#include <optional>

#include "platform/portable/locale_numbers.h"
#include "platform/portable/text.h"
#include "settings/leading_number.h"

namespace tav {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::optional<CfgEntry> entryFromLine(std::string_view line) {
    if (line.starts_with("//")) return std::nullopt;
    // "top=120" gives the name top and the value 120; a line that does not divide into exactly two
    // pieces is dropped.
    const std::vector<std::string> pieces = divide(line, "=");
    if (pieces.size() != 2) return std::nullopt;
    CfgEntry entry{trim(pieces[0]), trim(pieces[1])};
    if (entry.Value.empty()) return std::nullopt;
    return entry;
}

// The position of the first entry whose name matches in lower case.
std::optional<std::size_t> findByName(const std::vector<CfgEntry>& entries, const Locale& locale,
                                      std::string_view name) {
    const std::string wanted = locale.toLower(name);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CfgEntry& entry) { return locale.toLower(entry.Name) == wanted; });
    if (found == entries.end()) return std::nullopt;
    return static_cast<std::size_t>(found - entries.begin());
}

std::string escape(std::string_view value, std::string_view escapeChar) {
    const std::string sign{escapeChar};
    // A line break or "=" within a value would break the one-line form that entryFromLine expects,
    // so each becomes the sign and a letter: "a=b" is stored as a, sign, "eb".
    return replaceAll(replaceAll(value, kCrLf, sign + "n"), "=", sign + "e");
}

std::string unescape(std::string_view value, std::string_view escapeChar) {
    const std::string sign{escapeChar};
    return replaceAll(replaceAll(value, sign + "n", kCrLf), sign + "e", "=");
}

}  // namespace

EZ_CFG::EZ_CFG(FileSystem& files, const Locale& locale) : files_{files}, locale_{locale} {}

std::int32_t EZ_CFG::ReadCFG(const std::string& CFG_File) {
    entryCount_ = 0;
    entries_.clear();
    initialized_ = true;
    // Each read decides anew whether the file may be written; a missing file counts as empty and
    // stays writable.
    unreadFiles_.erase(CFG_File);
    if (!files_.isFile(CFG_File)) return entryCount_;
    const Result<std::string> content = files_.read(CFG_File);
    if (!content) {
        unreadFiles_.insert(CFG_File);
        return entryCount_;
    }
    for (const std::string& line : splitLines(*content)) {
        if (auto entry = entryFromLine(line)) {
            entries_.push_back(std::move(*entry));
            ++entryCount_;
        }
    }
    return entryCount_;
}

std::string EZ_CFG::GetValue(std::string_view strName, bool Numerical) const {
    const auto found = findByName(entries_, locale_, strName);
    if (!found) return Numerical ? "0" : "";
    const std::string& stored = entries_[*found].Value;
    const std::string value =
        Numerical ? numberToText(leadingNumber(stored), kDoubleDigits, locale_.numberFormat()) : stored;
    return unescape(value, locale_.yenSign());
}

bool EZ_CFG::WriteCFG(const std::string& CFG_File) {
    // Refused until a later ReadCFG of the same file no longer fails.
    if (unreadFiles_.contains(CFG_File)) return false;
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    // A line such as "=5" is read as an entry with an empty name, and is left out here.
    for (const CfgEntry& entry : entries_)
        if (!entry.Name.empty()) lines.push_back(entry.Name + "=" + entry.Value);
    return files_.replace(CFG_File, joinLines(lines)).ok();
}

void EZ_CFG::InitCFG() {
    entries_.clear();
    initialized_ = true;
}

bool EZ_CFG::AddToCFG(std::string_view strName, std::string_view strValue) {
    if (!initialized_) InitCFG();
    std::string name = trim(strName);
    std::string value = trim(escape(strValue, locale_.yenSign()));
    if (name.empty()) return false;
    // A known name keeps its place and spelling, and only its value changes. Of duplicates, the
    // first is updated, the same one GetValue reads.
    if (const auto found = findByName(entries_, locale_, name))
        entries_[*found].Value = std::move(value);
    else
        entries_.push_back({std::move(name), std::move(value)});
    return true;
}

}  // namespace tav
