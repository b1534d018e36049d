/*
 * Checks the reader that turns a key sequence such as "+{TAB 2}" into key strokes. The accepted
 * and refused sequences go through parseKeys, which gives all strokes at once, and through
 * checkKeys, which has to agree on success and on the reason for a refusal. readKeys is driven
 * with a callback that receives the strokes in batches and can end the reading early. Small
 * helpers build the expected strokes, with the modifiers wrapped around them.
 */
#include "platform/portable/key_notation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
namespace {

using ::testing::HasSubstr;

// The character is a string because one UTF-8 character may take several bytes, as the euro sign's
// three do.
KeyStroke ch(std::string character) { return {Key::Character, std::move(character)}; }
KeyStroke key(Key k) { return {k, {}}; }
// The comma operator sets the flag first and then yields the changed stroke. The parameter is a
// copy, so the caller's stroke stays as it was and the helpers can be nested, as in
// alt(ctrl(shift(ch("x")))).
KeyStroke shift(KeyStroke stroke) { return stroke.shift = true, stroke; }
KeyStroke ctrl(KeyStroke stroke) { return stroke.control = true, stroke; }
KeyStroke alt(KeyStroke stroke) { return stroke.alt = true, stroke; }

std::vector<KeyStroke> times(int count, const KeyStroke& stroke) { return std::vector<KeyStroke>(count, stroke); }

TEST(KeyNotation, ReadsAcceptedSequences) {
    struct Case {
        std::string sequence;
        std::vector<KeyStroke> strokes;
    };
    // A modifier covers the next key or group, and nested groups add theirs: in "^(a%(b)c)" a and
    // c get Control, b gets Control and Alt. A closing brace straight after the opening one can be
    // the key itself, so "{}}" is one brace and "{} 2}" two. A count of 0 is valid and gives no
    // stroke.
    const std::vector<Case> cases{
        {"", {}},
        {"ab 1", {ch("a"), ch("b"), ch(" "), ch("1")}},
        {"[x],.", {ch("["), ch("x"), ch("]"), ch(","), ch(".")}},
        {"{ENTER}", {key(Key::Enter)}},
        {"{enter}{Tab}{eSc}", {key(Key::Enter), key(Key::Tab), key(Key::Escape)}},
        {"{BS}{BKSP}{BACKSPACE}", times(3, key(Key::Backspace))},
        {"{DEL}{DELETE}{INS}{INSERT}",
         {key(Key::Delete), key(Key::Delete), key(Key::Insert), key(Key::Insert)}},
        {"{BREAK}{CAPSLOCK}{HELP}{NUMLOCK}{PRTSC}{SCROLLLOCK}",
         {key(Key::Break), key(Key::CapsLock), key(Key::Help), key(Key::NumLock), key(Key::PrintScreen),
          key(Key::ScrollLock)}},
        {"{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{PGUP}{PGDN}",
         {key(Key::Up), key(Key::Down), key(Key::Left), key(Key::Right), key(Key::Home), key(Key::End),
          key(Key::PageUp), key(Key::PageDown)}},
        {"{F1}{f10}{F16}", {key(Key::F1), key(Key::F10), key(Key::F16)}},
        {"{ADD}{SUBTRACT}{MULTIPLY}{DIVIDE}",
         {key(Key::Add), key(Key::Subtract), key(Key::Multiply), key(Key::Divide)}},
        {"~", {key(Key::Enter)}},
        {"{TAB 3}", times(3, key(Key::Tab))},
        {"{TAB 0}", {}},
        {"{TAB 007}", times(7, key(Key::Tab))},
        {"{TAB 10000}", times(10000, key(Key::Tab))},
        {"{x 2}", times(2, ch("x"))},
        {"{+}{^}{%}{~}{(}{)}", {ch("+"), ch("^"), ch("%"), ch("~"), ch("("), ch(")")}},
        {"{{}{}}", {ch("{"), ch("}")}},
        {"{} 2}", times(2, ch("}"))},
        {"{ }", {ch(" ")}},
        {"+a", {shift(ch("a"))}},
        {"^c", {ctrl(ch("c"))}},
        {"%{F4}", {alt(key(Key::F4))}},
        {"+^%x", {alt(ctrl(shift(ch("x"))))}},
        {"+ab", {shift(ch("a")), ch("b")}},
        {"+~", {shift(key(Key::Enter))}},
        {"+{TAB 2}", times(2, shift(key(Key::Tab)))},
        {"+(ab)c", {shift(ch("a")), shift(ch("b")), ch("c")}},
        {"^(a%(b)c)", {ctrl(ch("a")), alt(ctrl(ch("b"))), ctrl(ch("c"))}},
        {"(ab)", {ch("a"), ch("b")}},
        {"+()", {}},
        {"\xC3\xA9t\xE2\x82\xAC", {ch("\xC3\xA9"), ch("t"), ch("\xE2\x82\xAC")}},
        {"{\xC3\xA9 2}", times(2, ch("\xC3\xA9"))},
        // Bytes that are no valid UTF-8 stand alone: a stray continuation, a cut sequence, an overlong form.
        {"\x80\xC3", {ch("\x80"), ch("\xC3")}},
        {"\xE2\x82x", {ch("\xE2"), ch("\x82"), ch("x")}},
        {"\xC0\xAF", {ch("\xC0"), ch("\xAF")}},
    };
    for (const Case& c : cases) {
        const Result<std::vector<KeyStroke>> keys = parseKeys(c.sequence);
        // Stops the test on a refusal, since the strokes compared next exist only in a successful
        // result.
        ASSERT_TRUE(keys.ok()) << c.sequence << ": " << keys.reason();
        EXPECT_EQ(*keys, c.strokes) << c.sequence;
        EXPECT_TRUE(checkKeys(c.sequence).ok()) << c.sequence;
    }
}

TEST(KeyNotation, RefusesUnreadableSequencesWithTheReason) {
    struct Case {
        std::string sequence, reason;
    };
    // Repeat counts are plain whole numbers from 0 to 10000: 10001 is refused, and so is a number
    // too long for any integer type. "{}{ENTER}" is an empty name, not a closing brace as key,
    // because no closing brace follows directly.
    const std::vector<Case> cases{
        {"{ENTRE}", "unknown key name \"ENTRE\""},
        {"{F17}", "unknown key name"},
        {"{F0}", "unknown key name"},
        {"{ab}", "unknown key name"},
        {"{ENTER", "unbalanced braces"},
        {"{", "unbalanced braces"},
        {"a}", "unbalanced braces"},
        {"}", "unbalanced braces"},
        {"{}", "empty key name"},
        {"{}{ENTER}", "empty key name"},
        {"x{}", "empty key name"},
        {"(ab", "unbalanced parentheses"},
        {"+(a(b)", "unbalanced parentheses"},
        {"ab)", "unbalanced parentheses"},
        {"+", "modifier with nothing after it"},
        {"a^%", "modifier with nothing after it"},
        {"(a+)", "modifier with nothing after it"},
        {"{TAB x}", "repeat count \"x\""},
        {"{TAB -1}", "repeat count"},
        {"{TAB }", "repeat count"},
        {"{TAB 1.5}", "repeat count"},
        {"{TAB 3 4}", "repeat count"},
        {"{TAB 10001}", "repeat count"},
        {"{TAB 99999999999999999999}", "repeat count"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<KeyStroke>> keys = parseKeys(c.sequence);
        ASSERT_FALSE(keys.ok()) << c.sequence;
        // Only a part of the reason is compared, so most cases name just the kind of error; the
        // next check still holds checkKeys to the identical full text.
        EXPECT_THAT(keys.reason(), HasSubstr(c.reason)) << c.sequence;
        EXPECT_EQ(checkKeys(c.sequence).reason(), keys.reason()) << c.sequence;
    }
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(KeyNotation, StrokesComeInBatchesAsTheyAreReadUntilTheTakerStops) {
    struct Case {
        std::string sequence;
        std::size_t stopAfter;  // batches
        std::vector<std::size_t> batches;
    };
    // "{a 300}b" makes 301 strokes: a full batch of 256 and the remaining 45. Strokes that fill
    // one batch exactly are not followed by an empty one, and an empty sequence hands over no
    // batch at all.
    const std::vector<Case> cases{
        {"{a 300}b", 1000, {kKeyBatch, 45}},
        {std::string(kKeyBatch, 'a'), 1000, {kKeyBatch}},
        {repeated("{a 10000}", 1000), 3, {kKeyBatch, kKeyBatch, kKeyBatch}},
        {"+(ab)", 1000, {2}},
        {"", 1000, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> batches;
        const Status read = readKeys(c.sequence, [&](std::span<const KeyStroke> batch) {
            batches.push_back(batch.size());
            // Returning false ends the reading. With stopAfter 3 the third batch is the last,
            // although the sequence holds ten million strokes; stopping this way still counts as
            // success.
            return batches.size() < c.stopAfter;
        });
        EXPECT_TRUE(read.ok()) << c.sequence.substr(0, 40);
        EXPECT_EQ(batches, c.batches) << c.sequence.substr(0, 40);
    }
}

TEST(KeyNotation, DeepGroupsAreReadWithoutExhaustingTheStack) {
    // Deep enough that a reader calling itself for each parenthesis would risk running out of
    // stack. The shifted a in the middle shows that the modifier still works at that depth.
    const int depth = 200000;
    const Result<std::vector<KeyStroke>> keys = parseKeys(std::string(depth, '(') + "+a" + std::string(depth, ')'));
    ASSERT_TRUE(keys.ok()) << keys.reason();
    EXPECT_EQ(*keys, std::vector<KeyStroke>{shift(ch("a"))});
}

}  // namespace
}  // namespace tav
