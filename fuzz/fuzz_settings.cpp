// Reads any bytes as a settings file, looks up every name, writes it and reads it back: the entries
// that a write keeps (a name, not a comment) come back unchanged, and a value stored by name is
// returned by its look-up.
#include "fixed_locale.h"
#include "fuzz_input.h"
#include "memory_file_system.h"
#include "platform/portable/text.h"
#include "settings/ez_cfg.h"

using namespace tav;

namespace {

const std::string kSettingsFile = "/app/Tavrolin.cfg";

bool survivesWrite(const CfgEntry& entry) { return !entry.Name.empty() && !entry.Name.starts_with("//"); }

void checkRoundTrip(test::MemoryFileSystem& files, const test::FixedLocale& locale) {
    EZ_CFG first{files, locale};
    first.ReadCFG(kSettingsFile);
    for (const CfgEntry& entry : first.Entries()) {
        FUZZ_CHECK(entry.Value == trim(entry.Value) && !entry.Value.empty());
        first.GetValue(entry.Name, false);
        first.GetValue(entry.Name, true);
    }
    FUZZ_CHECK(first.WriteCFG(kSettingsFile));
    std::vector<CfgEntry> kept;
    for (const CfgEntry& entry : first.Entries())
        if (survivesWrite(entry)) kept.push_back(entry);

    EZ_CFG second{files, locale};
    FUZZ_CHECK(second.ReadCFG(kSettingsFile) == static_cast<std::int32_t>(kept.size()));
    FUZZ_CHECK(second.Entries().size() == kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FUZZ_CHECK(second.Entries()[i].Name == kept[i].Name);
        FUZZ_CHECK(second.Entries()[i].Value == kept[i].Value);
    }
}

void checkStoredValue(test::MemoryFileSystem& files, const test::FixedLocale& locale, const std::string& name,
                      const std::string& value) {
    EZ_CFG cfg{files, locale};
    const bool stored = cfg.AddToCFG(name, value);
    FUZZ_CHECK(stored == !trim(name).empty());
    const bool plain = value.find(locale.yenSign()) == std::string::npos && value == trim(value);
    if (stored && plain) FUZZ_CHECK(cfg.GetValue(trim(name), false) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    test::FixedLocale locale;
    test::MemoryFileSystem files;
    files.files[kSettingsFile] = std::string{text};
    checkRoundTrip(files, locale);

    const std::vector<std::string> pair = fields(text, 2);
    checkStoredValue(files, locale, pair[0], pair[1]);
    return 0;
}
