#include "platform/posix/login/service_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

TEST(JournalCommandForCgroup, NamesTheServiceUnitOfTheCgroupAndItsManager) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/tavrolin.service\n",
         "journalctl --user -u tavrolin.service"},
        // The unit that the desktop's autostart entry becomes under systemd.
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-tavrolin@autostart.service\n",
         "journalctl --user -u app-tavrolin@autostart.service"},
        {"0::/system.slice/tavrolin.service\n", "journalctl -u tavrolin.service"},
        // A hybrid host: the systemd controller's line.
        {"12:memory:/user.slice\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/t.service\n",
         "journalctl --user -u t.service"},
        // The user's manager is itself a service of the system's.
        {"0::/user.slice/user-1000.slice/user@1000.service\n", "journalctl -u user@1000.service"},
        // A terminal's scope, or no systemd at all: no service's log.
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-terminal-42.scope\n", ""},
        {"0::/\n", ""},
        {"0::/.service\n", ""},
        {"", ""},
    };
    for (const auto& [cgroup, command] : cases) EXPECT_EQ(journalCommandForCgroup(cgroup), command) << cgroup;
}

}  // namespace
}  // namespace tav
