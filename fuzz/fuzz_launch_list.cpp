// Loads any bytes as a launch list, saves it and loads it again: the same entries come back, the
// backup holds the bytes the file held, and the saved file is exactly the entries with CR LF.
#include "fake_window.h"
#include "fuzz_input.h"
#include "launch/launch_list_file.h"
#include "memory_file_system.h"
#include "platform/portable/text.h"

using namespace tav;

namespace {

const std::string kListFile = "/app/autostart.cfg";

std::vector<std::string> load(test::MemoryFileSystem& files) {
    test::FakeListBox list;
    FUZZ_CHECK(LoadLaunchList(files, kListFile, list).ok());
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
    FUZZ_CHECK(SaveLaunchList(files, kListFile, list).ok());
    FUZZ_CHECK(files.files[backupPathFor(kListFile)] == original);
    FUZZ_CHECK(files.files[kListFile] == joinLines(entries));
    FUZZ_CHECK(load(files) == entries);
    return 0;
}
