#include "switches/tokenizer.h"

#include "switches/tests/switch_test_support.h"

#include <string>
#include <vector>

namespace {

// One call: the argument it gives and the offset in the text it returns.
struct Call {
    std::string Argument;
    size_t Offset;
};

struct TokenizerRow {
    const char* Name;
    std::string Text;
    std::vector<Call> Calls; // in order; the last one gives the empty argument
    uint16_t Capacity = 128;
    char SwitchChar = '/';
};

std::string Letters(size_t count, char first) {
    std::string text;
    for (size_t index = 0; index < count; ++index) {
        text += static_cast<char>(first + static_cast<char>(index % 26));
    }
    return text;
}

const std::string Long200 = Letters(200, 'a');
const std::string Long128Upper = Letters(128, 'A');

class NextArgumentTest : public SwitchRowFixture<TokenizerRow> {};

TEST_P(NextArgumentTest, SplitsTheTextIntoArguments) {
    const TokenizerRow& row = GetParam();
    Fake().SwitchChar = row.SwitchChar;
    Fake().UppercaseMap['\x84'] = '\x8E';
    const char* text = row.Text.c_str();
    const char* position = text;
    for (size_t index = 0; index < row.Calls.size(); ++index) {
        SCOPED_TRACE("call " + std::to_string(index + 1));
        // The guard bytes show a write past capacity plus the NUL.
        std::string buffer(row.Capacity + 3u, '\x55');
        position = NextArgument(position, buffer.data(), row.Capacity);
        const size_t length = buffer.find('\0');
        ASSERT_LE(length, row.Capacity);
        EXPECT_EQ(buffer.substr(0, length), row.Calls[index].Argument);
        EXPECT_EQ(buffer.substr(row.Capacity + 1u), "\x55\x55");
        EXPECT_EQ(static_cast<size_t>(position - text), row.Calls[index].Offset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NextArgumentTest,
    testing::Values(
        TokenizerRow{"BlankAndSwitchCharSkipped", " /io:340", {{"IO:340", 8}, {"", 8}}},
        TokenizerRow{"CommaEndsAndIsConsumed",
                     "/IOBASE=340,HELP",
                     {{"IOBASE=340", 12}, {"HELP", 16}, {"", 16}}},
        TokenizerRow{"SecondCommaGivesEmpty", "A,,B", {{"A", 2}, {"", 3}}},
        TokenizerRow{
            "SeparatorLeftInTheText", "/A/B /C D", {{"A", 2}, {"B", 4}, {"C", 7}, {"D", 9}}},
        TokenizerRow{"ControlCharactersSeparate",
                     "\tA\x01"
                     "B\r\n",
                     {{"A", 2}, {"B", 4}, {"", 6}}},
        TokenizerRow{"HighBytesAreOrdinaryAndUppercased", "\x84x\xFF", {{"\x8EX\xFF", 3}}},
        TokenizerRow{"QuotedPartKeptAsTyped", "name='a b,c'", {{"NAME='a b,c'", 12}, {"", 12}}},
        TokenizerRow{"ClosingQuoteEndsTheArgument", "X='a'b", {{"X='a'", 5}, {"B", 6}, {"", 6}}},
        TokenizerRow{"SwitchCharInsideQuotes", "X=\"a/b\"/Y", {{"X=\"a/b\"", 7}, {"Y", 9}}},
        TokenizerRow{"OtherQuoteDoesNotClose", "\"a'b\" c", {{"a'b", 5}, {"C", 7}}},
        TokenizerRow{"OuterQuotesRemoved", "'iobase=340'", {{"iobase=340", 12}, {"", 12}}},
        TokenizerRow{"UnclosedQuoteRunsToTheEnd", "X='a b", {{"X='a b", 6}, {"", 6}}},
        TokenizerRow{"UnclosedLeadingQuoteRemovedAlone", "'ab", {{"ab", 3}}},
        TokenizerRow{"TrailingQuoteMustMatchTheLeading", "'ab\"", {{"ab\"", 4}}},
        TokenizerRow{"EmptyQuotedTextIsEmpty", "\"\" A", {{"", 2}}},
        TokenizerRow{"LoneCommaIsEmpty", " , A", {{"", 2}, {"A", 4}}},
        TokenizerRow{"LineCommentToTheEnd", "; note /HELP", {{"", 12}}},
        TokenizerRow{"CommentEndsAtCrOrLf",
                     "; note\r\nHELP ;x\rNEXT ;y\nLAST",
                     {{"HELP", 12}, {"NEXT", 20}, {"LAST", 28}, {"", 28}}},
        TokenizerRow{"SemicolonInsideAnArgumentIsOrdinary", "A;B ;C", {{"A;B", 3}, {"", 6}}},
        TokenizerRow{"LongArgumentCutAtCapacity",
                     Long200 + " next",
                     {{Long128Upper, 200}, {"NEXT", 205}, {"", 205}}},
        TokenizerRow{
            "CutFreezesQuotingState", "ABCD'e f'G H", {{"ABC", 6}, {"F'G", 12}, {"", 12}}, 3},
        TokenizerRow{"CommaDoesNotStopTheSkip", "ABC,D E", {{"ABC", 5}, {"E", 7}}, 3},
        TokenizerRow{"CutInsideQuotesLeavesTheClosingQuote",
                     "'abcdef' X",
                     {{"abc", 7}, {" X", 10}, {"", 10}},
                     4},
        TokenizerRow{"ClosingQuoteAtCapacityIsNotStored", "'ab'", {{"ab", 3}, {"", 4}}, 3},
        TokenizerRow{"ClosingQuoteWithRoomIsStored", "'ab'", {{"ab", 4}, {"", 4}}, 4},
        TokenizerRow{"DashSwitchCharMakesSlashOrdinary",
                     "-A-B/C /D",
                     {{"A", 2}, {"B/C", 6}, {"/D", 9}},
                     128,
                     '-'}),
    RowName{});

struct UppercaseRow {
    const char* Name;
    std::string Text;
    std::string Expected;
};

class UppercaseTextTest : public SwitchRowFixture<UppercaseRow> {};

TEST_P(UppercaseTextTest, UppercasesEveryCharacterThroughTheSystem) {
    const UppercaseRow& row = GetParam();
    Fake().UppercaseMap['\x84'] = '\x8E';
    std::string text = row.Text;
    UppercaseText(text.data());
    EXPECT_EQ(text, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, UppercaseTextTest,
                         testing::Values(UppercaseRow{"QuotesIncluded", "io='a b'", "IO='A B'"},
                                         UppercaseRow{"CountryRules", "\x84z9", "\x8EZ9"},
                                         UppercaseRow{"Empty", "", ""}),
                         RowName{});

// Taken before any test runs: fixtures set the setting themselves.
const bool PromptsAtStart = PromptsEnabled;

TEST(PromptSetting, IsOnUnlessSwitchedOff) { EXPECT_TRUE(PromptsAtStart); }

} // namespace
