// The scope call against a stand-in for the systemd user manager on a private bus of the test's own
// (fakes/), and every way of there being no manager to take the program.
#include "platform/posix/launching/systemd_scope.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/private_bus.h"
#include "platform/posix/files/file_descriptor.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixed parts around the program's name, "app-tavrolin-" (13 characters) and "-42.scope" (9),
// take 22 of the 255 that a unit name may have, so 233 remain for the escaped name. A dash inside
// the name is escaped too, and so is a leading dot, while the dots in org.gnome.gedit stay. Bytes
// outside ASCII are escaped one by one: the é of café becomes \xc3\xa9.
TEST(ScopeUnitName, IsTheProgramsNameEscapedAndCutToWhatAUnitNameAllows) {
    const std::string longName(300, 'a');
    const struct {
        std::string program;
        std::string expected;
    } cases[] = {
        {"sleep", "app-tavrolin-sleep-42.scope"},
        {"org.gnome.gedit", "app-tavrolin-org.gnome.gedit-42.scope"},
        {"my-app", "app-tavrolin-my\\x2dapp-42.scope"},
        {"two words", "app-tavrolin-two\\x20words-42.scope"},
        {".hidden", "app-tavrolin-\\x2ehidden-42.scope"},
        {"back\\slash", "app-tavrolin-back\\x5cslash-42.scope"},
        {"caf\xc3\xa9", "app-tavrolin-caf\\xc3\\xa9-42.scope"},
        {longName, "app-tavrolin-" + std::string(255 - 22, 'a') + "-42.scope"},
        // No escape is cut in two at the limit.
        {"a" + std::string(100, '-'), "app-tavrolin-a" + [] {
             // One "a" and 58 escapes of four characters each make 1 + 232 = 233, which fills the
             // room left for the name exactly.
             std::string escapes;
             for (int i = 0; i < 58; ++i) escapes += "\\x2d";
             return escapes;
         }() + "-42.scope"},
    };
    for (const auto& each : cases) {
        const std::string name = scopeUnitName(each.program, 42);
        EXPECT_EQ(name, each.expected) << each.program;
        EXPECT_LE(name.size(), 255u) << each.program;
    }
}

class SystemdScopesTest : public ::testing::Test {
protected:
    fakes::PrivateBus bus_;
};

// The unit name carries the escaped program name, but the description keeps it as given. Comparing
// the whole list also shows that one adoption makes exactly one call.
TEST_F(SystemdScopesTest, AsksTheManagerForAScopeOfTheProgramsOwn) {
    bus_.startManager("accept");
    SystemdScopes scopes{bus_.address()};
    const Status adopted = scopes.adopt(4242, "my-editor");
    EXPECT_TRUE(adopted.ok()) << adopted.reason();
    EXPECT_EQ(bus_.calls(), std::vector<std::string>{"app-tavrolin-my\\x2deditor-4242.scope|fail|4242|inactive-or-failed|"
                                                "my-editor launched by Tavrolin|0"});
}

// Both cases share the fixture's bus, so the one without a manager has to run before startManager
// puts one there. Each failure must name the scope that was asked for as well as the cause.
TEST_F(SystemdScopesTest, WithoutAManagerTheProgramStaysWhereItIsWithTheReason) {
    const struct {
        const char* answer;  // nullptr: no manager on the bus at all
        const char* reason;
    } cases[] = {
        {nullptr, "org.freedesktop.systemd1"},
        {"refuse", "already exists"},
    };
    for (const auto& each : cases) {
        if (each.answer) bus_.startManager(each.answer);
        SystemdScopes scopes{bus_.address()};
        const Status adopted = scopes.adopt(4242, "sleep");
        ASSERT_FALSE(adopted.ok()) << (each.answer ? each.answer : "no manager");
        EXPECT_NE(adopted.reason().find("app-tavrolin-sleep-4242.scope"), std::string::npos) << adopted.reason();
        EXPECT_NE(adopted.reason().find(each.reason), std::string::npos) << adopted.reason();
    }
}

TEST_F(SystemdScopesTest, AManagerThatNeverAnswersIsGivenUpAfterTheBoundAndNotAskedAgain) {
    bus_.startManager("silent");
    SystemdScopes scopes{bus_.address()};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(scopes.adopt(4242, "sleep").ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // a hang guard
    const Status again = scopes.adopt(4243, "sleep");
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(bus_.calls().size(), 1u) << again.reason();
}

// A socket that takes connections and never says a word.
class MuteListener {
public:
    // The address starts zeroed and the copy stops one byte short of sun_path, so the path stays
    // terminated even when it is cut.
    explicit MuteListener(const fs::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The kernel completes connections into the listen backlog without any accept, so a client
        // connects and then waits for a reply that never comes.
        if (::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_.get(), 8) != 0)
            throw std::runtime_error{"cannot listen on " + path.string()};
    }

private:
    FileDescriptor socket_{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
};

TEST_F(SystemdScopesTest, NoBusOrOneThatNeverAnswersMeansNoManagerWithinTheBound) {
    const MuteListener mute{bus_.folder() / "mute"};
    const struct {
        std::optional<std::string> address;
        const char* reason;
    } cases[] = {
        {std::nullopt, "no session bus"},
        {"unix:path=" + (bus_.folder() / "none").string(), "no session bus"},
        {"unix:path=" + (bus_.folder() / "mute").string(), "did not answer"},
    };
    for (const auto& each : cases) {
        // The clock starts before the constructor, so the bound covers the connection whether it
        // is made there or in adopt.
        const auto start = std::chrono::steady_clock::now();
        SystemdScopes scopes{each.address};
        const Status adopted = scopes.adopt(4242, "sleep");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // a hang guard
        ASSERT_FALSE(adopted.ok());
        EXPECT_NE(adopted.reason().find(each.reason), std::string::npos) << adopted.reason();
    }
}

TEST(SessionBusAddress, IsTheEnvironmentsOrTheRuntimeFoldersBusAndNeverAStartedOne) {
    const char* savedAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copies are kept because later setenv and unsetenv calls may invalidate what getenv returned.
    // After that the pointers only tell whether the variable was set.
    const std::string keptAddress = savedAddress ? savedAddress : "";
    const std::string keptRuntime = savedRuntime ? savedRuntime : "";
    std::string pattern = (fs::temp_directory_path() / "tavrolin-runtime.XXXXXX").string();
    // mkdtemp writes the folder's final name into pattern, so the path is taken from it
    // afterwards. A failure here returns before the environment has been touched.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path runtime = pattern;

    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere", 1);
    EXPECT_EQ(sessionBusAddress(), "unix:path=/somewhere");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // A runtime folder alone is not enough: without a socket named "bus" in it there is no
    // address.
    EXPECT_EQ(sessionBusAddress(), std::nullopt);
    {
        const MuteListener bus{runtime / "bus"};
        EXPECT_EQ(sessionBusAddress(), "unix:path=" + (runtime / "bus").string());
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(sessionBusAddress(), std::nullopt);

    fs::remove_all(runtime);
    // Both variables are unset by now, so one that was missing at the start stays missing.
    if (savedAddress) ::setenv("DBUS_SESSION_BUS_ADDRESS", keptAddress.c_str(), 1);
    if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

}  // namespace
}  // namespace tav
