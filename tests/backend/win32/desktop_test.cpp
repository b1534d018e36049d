// The Win32 desktop services against the real system under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/key_input.h"
#include "platform/win32/win32_desktop.h"

namespace tav::win32 {
namespace {

TEST(CommandLineTest, TheProgramNameAndTheBlanksAfterItAreSkipped) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tavrolin.exe -auto", "-auto"},
        {"\"C:\\Program Files\\Tavrolin\\tavrolin.exe\" -auto", "-auto"},
        {"\"C:\\Program Files\\tavrolin.exe\"-auto", "-auto"},
        {"C:\\Tools\\tavrolin.exe  \t -AUTO x ", "-AUTO x "},
        {"  tavrolin.exe", ""},
        {"tavrolin.exe", ""},
        {"\"unclosed quote -auto", ""},
        {"", ""},
    };
    for (const auto& [line, arguments] : cases) EXPECT_EQ(argumentsAfterProgramName(line), arguments) << line;
}

TEST(ShellOpenTest, AnySuccessIsAnsweredAs42AndARefusalWithItsCode) {
    const std::vector<std::pair<std::intptr_t, std::int32_t>> cases{
        {33, 42}, {42, 42}, {0x7FFF0000, 42}, {32, 32}, {31, 31}, {2, 2}, {0, 0}};
    for (const auto& [result, code] : cases) EXPECT_EQ(shellOpenCode(result), code) << result;
}

TEST(ShellOpenTest, AMissingFileIsRefusedAsNotFound) {
    Win32Desktop desktop;
    EXPECT_EQ(desktop.shellOpen(0, "C:\\no such folder here\\nothing.exe", ""), 2);
    EXPECT_EQ(desktop.shellOpen(0, "nothing-by-that-name.exe", "C:\\windows"), 2);
}

TEST(DesktopTest, ProgramFolderCurrentFolderAndSeparator) {
    Win32Desktop desktop;
    char module[MAX_PATH]{};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    const std::string folder = desktop.programFolder();
    EXPECT_EQ(folder + "\\", std::string{module}.substr(0, folder.size() + 1));
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(desktop.folderSeparator(), '\\');

    ASSERT_TRUE(desktop.setCurrentFolder("C:\\"));
    char current[MAX_PATH]{};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_STREQ(current, "C:\\");
    const Status refused = desktop.setCurrentFolder("C:\\no such folder here");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason().empty());
    EXPECT_NE(refused.reason().back(), '\n');
}

TEST(LocaleTest, SeparatorsComeFromTheUserLocaleAndLowerCaseFromTheCodePage) {
    Win32Desktop desktop;
    char decimal[8]{};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof(decimal));
    EXPECT_EQ(desktop.locale().numberFormat().decimalPoint, decimal);
    EXPECT_EQ(desktop.locale().toLower("-AUTO \xC4Z"), "-auto \xE4z");  // Ä in code page 1252
    EXPECT_EQ(desktop.locale().toLower(std::string{"A\0B", 3}), std::string("a\0b", 3));
    EXPECT_EQ(desktop.locale().yenSign(), "\xA5");
}

// The virtual keys as the US layout under Wine gives them.
TEST(KeyInputTest, StrokesBecomeKeyEventsWithTheirModifiersAround) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        std::vector<std::pair<WORD, bool>> keys;  // virtual key, released
    };
    const std::vector<Case> cases{
        {"letter", {Key::Character, "a"}, {{'A', false}, {'A', true}}},
        {"capital from the layout", {Key::Character, "A"},
         {{VK_SHIFT, false}, {'A', false}, {'A', true}, {VK_SHIFT, true}}},
        {"named key", {Key::Enter, ""}, {{VK_RETURN, false}, {VK_RETURN, true}}},
        {"function key", {Key::F16, ""}, {{VK_F16, false}, {VK_F16, true}}},
        {"ctrl and alt held", {Key::Tab, "", false, true, true},
         {{VK_CONTROL, false}, {VK_MENU, false}, {VK_TAB, false}, {VK_TAB, true}, {VK_MENU, true}, {VK_CONTROL, true}}},
        {"shift on a shifted character", {Key::Character, "%", true},
         {{VK_SHIFT, false}, {'5', false}, {'5', true}, {VK_SHIFT, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<INPUT> inputs = inputsForStrokes(std::span{&c.stroke, 1});
        ASSERT_EQ(inputs.size(), c.keys.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(inputs[i].type, INPUT_KEYBOARD);
            EXPECT_EQ(inputs[i].ki.wVk, c.keys[i].first) << i;
            EXPECT_EQ((inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) != 0, c.keys[i].second) << i;
        }
    }
}

TEST(KeyInputTest, ArrowsAreExtendedKeys) {
    const std::vector<INPUT> inputs = inputsForStrokes(std::vector<KeyStroke>{{Key::Down, ""}});
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].ki.dwFlags & KEYEVENTF_EXTENDEDKEY);
}

TEST(KeyInputTest, ACharacterTheLayoutLacksIsTypedAsUnicode) {
    const std::vector<INPUT> inputs = inputsForStrokes(std::vector<KeyStroke>{{Key::Character, "\x80"}});  // € in code page 1252
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].ki.dwFlags & KEYEVENTF_UNICODE);
    EXPECT_EQ(inputs[0].ki.wScan, 0x20AC);
    EXPECT_TRUE(inputs[1].ki.dwFlags & KEYEVENTF_KEYUP);
}

TEST(KeyInputTest, NoStrokesSendNothingAndSucceed) {
    Win32Desktop desktop;
    EXPECT_TRUE(desktop.sendKeys({}));
}

}  // namespace
}  // namespace tav::win32
