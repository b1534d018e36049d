// The autostart entry of the Linux desktop services.
#include "platform/posix/login/start_at_login.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// Two layers of escaping add up. Inside the quotes a dollar sign, double quote or backslash gets a
// backslash, then each backslash is doubled for the file's string value: $ becomes \\$, and a
// single backslash becomes four. A percent sign is doubled without needing quotes. A real tab or
// line end is written as \t or \n.
TEST(ExecArgument, QuotesAndEscapesAsTheDesktopEntryRulesAsk) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/usr/bin/tavrolin", "/usr/bin/tavrolin"},
        {"/opt/my apps/tavrolin", R"("/opt/my apps/tavrolin")"},
        {"/opt/100%/tavrolin", "/opt/100%%/tavrolin"},
        {"/opt/a$b/tavrolin", R"("/opt/a\\$b/tavrolin")"},
        {R"(/opt/back\slash/tavrolin)", R"("/opt/back\\\\slash/tavrolin")"},
        {R"(/opt/say "hi"/tavrolin)", R"("/opt/say \\"hi\\"/tavrolin")"},
        {"/opt/it's/tavrolin", R"("/opt/it's/tavrolin")"},
        {"/opt/tab\there/tavrolin", R"("/opt/tab\there/tavrolin")"},
        {"/opt/line\nend/tavrolin", R"("/opt/line\nend/tavrolin")"},
        {"/opt/sch\xC3\xB6n=1/tavrolin", "/opt/sch\xC3\xB6n=1/tavrolin"},
    };
    for (const auto& [path, written] : cases) EXPECT_EQ(execArgument(path), written) << path;
}

// Only the path is quoted in Exec, with -auto outside as an argument of its own. TryExec holds a
// plain path, not a command line, so its space needs no quotes.
TEST(AutostartEntry, StartsTheProgramWithAuto) {
    EXPECT_EQ(autostartEntry("/opt/my apps/tavrolin"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tavrolin\n"
              "Comment=Launches the programs of the Tavrolin list\n"
              "Exec=\"/opt/my apps/tavrolin\" -auto\n"
              "TryExec=/opt/my apps/tavrolin\n"
              "Icon=org.tavrolin.Tavrolin\n"
              "Terminal=false\n");
}

}  // namespace
}  // namespace tav
