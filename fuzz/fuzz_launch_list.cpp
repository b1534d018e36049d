// Loads any bytes as a launch list, saves it and loads it again: the same entries come back, the
// backup holds the bytes the file held, and the saved file is exactly the entries with CR LF.
#include "fake_window.h"
#include "fixed_locale.h"
#include "fuzz_input.h"
#include "launch/launch_list_file.h"
#include "memory_file_system.h"
#include "platform/portable/text.h"

using namespace tav;

namespace {

const std::string kListFile = "/app/autostart.cfg";
const test::FixedLocale kLocale;

std::vector<std::string> load(test::MemoryFileSystem& files) {
    test::FakeListBox list;
    FUZZ_CHECK(LoadLaunchList(files, kLocale, kListFile, list).ok());
    return list.items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::MemoryFileSystem files;
    const std::string original{asText(data, size)};
    files.files[kListFile] = original;

    const std::vector<std::string> entries = load(files);
    for (const std::string& entry : entries) FUZZ_CHECK(!entry.empty() && entry == trim(entry));

    test::FakeListBox list;
    list.items = entries;
    FUZZ_CHECK(SaveLaunchList(files, kLocale, kListFile, list).ok());
    FUZZ_CHECK(files.files[backupPathFor(kListFile)] == original);
    // A byte-order mark is no part of an entry, and the save keeps it; a first entry that begins
    // with the mark's bytes is written after a mark of the file's own.
    const std::string joined = joinLines(entries);
    const bool marked = original.starts_with("\xEF\xBB\xBF") || joined.starts_with("\xEF\xBB\xBF");
    FUZZ_CHECK(files.files[kListFile] == (marked ? "\xEF\xBB\xBF" : "") + joined);
    FUZZ_CHECK(load(files) == entries);
    return 0;
}
