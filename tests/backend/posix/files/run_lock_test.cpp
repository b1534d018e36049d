// The automatic run's lock on real files: a second claim while one is held gets nothing.
#include "platform/posix/files/run_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tav {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own holding runtime, data and link, where link is a symbolic link
// to data.
class RunLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's in place, so the string must be writable,
        // and folder_ can take it only after the call.
        std::string pattern = (fs::temp_directory_path() / "tavrolin-lock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directory(folder_ / "runtime");
        fs::create_directory(folder_ / "data");
        fs::create_directory_symlink(folder_ / "data", folder_ / "link");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// With a runtime folder and without one (the data folder itself locked, nothing written into it);
// the same folder reached through a link is the same folder.
TEST_F(RunLockTest, OneHolderPerDataFolderUntilItLetsGo) {
    for (const std::string& runtime : {path("runtime"), std::string{}}) {
        // The answer has two levels: the result is false, with a reason, when locking failed,
        // while a lock that is already held is a success carrying a null pointer. Hence the result
        // is asserted before the pointer is looked at.
        auto first = lockAutomaticRunIn(runtime, path("data"));
        ASSERT_TRUE(first) << first.reason();
        ASSERT_NE(*first, nullptr) << runtime;

        const auto second = lockAutomaticRunIn(runtime, path("data"));
        ASSERT_TRUE(second) << second.reason();
        EXPECT_EQ(*second, nullptr) << runtime;
        if (!runtime.empty()) {
            // Both the link and the trailing slash change the spelling of the path, and neither
            // may yield a second lock.
            const auto throughLink = lockAutomaticRunIn(runtime, path("link") + "/");
            ASSERT_TRUE(throughLink) << throughLink.reason();
            EXPECT_EQ(*throughLink, nullptr) << "the same folder through a link";
        }
        const auto other = lockAutomaticRunIn(runtime, path("runtime"));
        ASSERT_TRUE(other) << other.reason();
        EXPECT_NE(*other, nullptr) << "another folder's run is its own";

        // Dropping the handle is what gives the lock up. The result stays a success, now with a
        // null pointer, and the next claim must get the lock at once.
        first->reset();
        const auto after = lockAutomaticRunIn(runtime, path("data"));
        ASSERT_TRUE(after) << after.reason();
        EXPECT_NE(*after, nullptr) << runtime;
    }
    EXPECT_TRUE(fs::is_empty(folder_ / "data"));
}

TEST_F(RunLockTest, ARuntimeFolderThatCannotHoldTheLockIsNamed) {
    const auto claim = lockAutomaticRunIn(path("missing"), path("data"));
    ASSERT_FALSE(claim);
    EXPECT_NE(claim.reason().find(path("missing") + "/tavrolin-auto-"), std::string::npos) << claim.reason();
    EXPECT_NE(claim.reason().find("No such file or directory"), std::string::npos) << claim.reason();
}

}  // namespace
}  // namespace tav
