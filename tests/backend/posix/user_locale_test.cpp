// Names the user's locale through the POSIX environment; the Windows locale is tested on its own.
#include "platform/posix/user_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/locale_numbers.h"

namespace tav {
namespace {

using namespace std::string_literals;

// Runs each test under a locale named through LC_ALL, as a user's environment would, and puts the
// environment and the C locale back afterwards.
class UserLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable leaves previous_ empty, which differs from a variable set to an empty
        // text: TearDown removes the first and restores the second.
        if (const char* previous = std::getenv("LC_ALL")) previous_ = previous;
    }
    void TearDown() override {
        if (previous_)
            setenv("LC_ALL", previous_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }

    static bool installed(const char* name) {
        // Builds the locale without making it current, so asking leaves the process's own locale
        // alone.
        const locale_t found = newlocale(LC_ALL_MASK, name, locale_t{});
        if (found) freelocale(found);
        return found != locale_t{};
    }

    std::optional<UserLocale> localeNamed(const char* name) {
        if (!installed(name)) return std::nullopt;
        // UserLocale is given no name, so the variable must be set before it is built.
        setenv("LC_ALL", name, 1);
        return UserLocale{};
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(UserLocaleTest, LowersLettersAndLeavesInvalidBytesAsTheyAre) {
    const std::optional<UserLocale> locale = localeNamed("C.UTF-8");
    if (!locale) GTEST_SKIP() << "C.UTF-8 is not installed";
    // Stray and cut-off bytes stay, while a letter after them is still lowered: C3 followed by A
    // gives C3 and a. The yen sign has no lower case. Literals are split after a hex escape
    // because a following A or B would be read as another hex digit. The last pair needs the s
    // suffix, or the text would end at its zero byte.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"-AUTO", "-auto"},
        {"Mixed Case 123", "mixed case 123"},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // ÄÖÜ
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                  // ΣΑ
        {"\xC2\xA5", "\xC2\xA5"},
        {"A\xFF" "B", "a\xFF" "b"},
        {"\x80" "A", "\x80" "a"},
        {"A\xC3", "a\xC3"},
        {"\xC3" "A", "\xC3" "a"},
        {"\xE2\x82" "A", "\xE2\x82" "a"},
        {"A\0B"s, "a\0b"s},
    };
    for (const auto& [text, lower] : cases) EXPECT_EQ(locale->toLower(text), lower) << '"' << text << '"';
}

TEST_F(UserLocaleTest, TakesTheSeparatorsOfTheUsersLocale) {
    const std::optional<UserLocale> locale = localeNamed("C.UTF-8");
    if (!locale) GTEST_SKIP() << "C.UTF-8 is not installed";
    EXPECT_EQ(locale->numberFormat().decimalPoint, ".");
    EXPECT_EQ(locale->numberFormat().thousandsSeparator, "");
    EXPECT_EQ(locale->yenSign(), "\xC2\xA5");
}

TEST_F(UserLocaleTest, ReadsAndWritesNumbersUnderACommaDecimalLocale) {
    const std::optional<UserLocale> locale = localeNamed("de_DE.UTF-8");
    if (!locale) GTEST_SKIP() << "de_DE.UTF-8 is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    const NumberFormat format = locale->numberFormat();
    EXPECT_EQ(format.decimalPoint, ",");
    EXPECT_EQ(format.thousandsSeparator, ".");
    // The point groups and the comma starts the fraction, so the text means 1000.5 and the half is
    // lost in the integer.
    EXPECT_EQ(toInt32("1.000,5", format), 1000);
    EXPECT_EQ(numberToText(1.5, kDoubleDigits, format), "1,5");
    EXPECT_EQ(locale->toLower("\xC3\x84RGER"), "\xC3\xA4rger");
}

}  // namespace
}  // namespace tav
