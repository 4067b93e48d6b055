#include "switches/prompt.h"

#include "switches/parse.h"
#include "switches/tests/switch_test_support.h"
#include "switches/tokenizer.h"
#include "tests/expected_texts.h"

#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Write = std::pair<uint16_t, std::string>;
using Writes = std::vector<Write>;

const std::string Mask = "\x04";
const std::string Erase = "\b \b";
const std::string Beep = "\a";

// The prompt text goes out one character a write.
Writes PromptWrites(uint16_t channel, const std::string& text) {
    Writes writes;
    for (const char character : text) {
        writes.push_back({channel, std::string(1, character)});
    }
    return writes;
}

Writes operator+(Writes left, const Writes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

Writes Repeated(const Write& write, size_t count) { return Writes(count, write); }

Writes RecordedWrites() {
    Writes writes;
    for (const FakeWrite& write : Fake().Writes) {
        writes.push_back({write.Handle, write.Bytes});
    }
    return writes;
}

// Channels as a parse leaves them before it has printed: the prompt follows
// the banner's channel, the normal channel leads to standard error.
class PromptFixtureBase : public SwitchConsoleTest {
  protected:
    void SetUp() override {
        SwitchConsoleTest::SetUp();
        NormalHandle = ErrorHandle;
    }
};

// Guard bytes after the capacity and its NUL show a write past the buffer.
constexpr char Guard = '\x55';
constexpr size_t GuardCount = 2;

std::string FilledBuffer(const std::string& argument, uint16_t capacity) {
    std::string buffer(capacity + 1u + GuardCount, Guard);
    memcpy(buffer.data(), argument.c_str(), argument.size() + 1);
    return buffer;
}

std::string ReplyIn(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// -- Arguments that are not prompts ------------------------------------------

struct NotPromptRow {
    const char* Name;
    std::string Argument;
};

class NotAPromptTest : public testing::WithParamInterface<NotPromptRow>,
                       public PromptFixtureBase {};

TEST_P(NotAPromptTest, LeavesBufferAloneAndReadsNothing) {
    const NotPromptRow& row = GetParam();
    Fake().InputStream = "reply\r\n";
    Fake().Keys = "KEYS\r";
    std::string buffer = FilledBuffer(row.Argument, 128);
    const std::string before = buffer;
    EXPECT_FALSE(AnswerPrompt(buffer.data(), 128));
    EXPECT_EQ(buffer, before);
    EXPECT_TRUE(Fake().Writes.empty());
    EXPECT_TRUE(Fake().InputReadCounts.empty());
    EXPECT_EQ(Fake().KeysRead, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, NotAPromptTest,
    testing::Values(NotPromptRow{"BareQuestionMarkIsTheHelpSwitch", "?"},
                    NotPromptRow{"BareCaret", "^"}, NotPromptRow{"QuestionMarkThenLetter", "?X'a'"},
                    NotPromptRow{"CaretThenLetter", "^A"}, NotPromptRow{"QuoteFirst", "'?'"},
                    NotPromptRow{"PlainSwitch", "IOBASE=340"}, NotPromptRow{"Empty", ""}),
    RowName());

// -- Answering a prompt -------------------------------------------------------

struct PromptRow {
    const char* Name;
    std::string Argument;
    std::string Reply; // the bytes before the NUL
    Writes ExpectedWrites;
    std::string Stream = "";
    std::vector<std::string> Chunks = {};
    std::string Keys = "";
    std::vector<uint16_t> ReadCounts = {};
    uint16_t Capacity = 128;
    bool InputFails = false;
    uint16_t Channel = 1; // CurrentChannel when the prompt comes
};

class AnswerPromptTest : public testing::WithParamInterface<PromptRow>, public PromptFixtureBase {};

TEST_P(AnswerPromptTest, ShowsPromptAndStoresReply) {
    const PromptRow& row = GetParam();
    Fake().InputStream = row.Stream;
    Fake().InputChunks = row.Chunks;
    Fake().InputFails = row.InputFails;
    Fake().Keys = row.Keys;
    CurrentChannel = row.Channel;
    std::string buffer = FilledBuffer(row.Argument, row.Capacity);

    EXPECT_TRUE(AnswerPrompt(buffer.data(), row.Capacity));

    EXPECT_EQ(ReplyIn(buffer), row.Reply);
    EXPECT_LE(buffer.find('\0'), row.Capacity);
    EXPECT_EQ(buffer.substr(row.Capacity + 1u), std::string(GuardCount, Guard));
    EXPECT_EQ(RecordedWrites(), row.ExpectedWrites);
    EXPECT_EQ(Fake().InputReadCounts, row.ReadCounts);
    EXPECT_EQ(ReplyUnread, row.InputFails) << "only a failed read marks the reply unread";
}

const Writes SwitchPrompt = PromptWrites(1, "Switch: ");
const Writes BasePrompt = PromptWrites(1, "Base: ");
const Write MaskOn1{1, Mask};
const Write NewlineOn2{2, "\r\n"};

INSTANTIATE_TEST_SUITE_P(TypedReply, AnswerPromptTest,
                         testing::Values(PromptRow{.Name = "FinalCrLfDropped",
                                                   .Argument = "?'Switch: '",
                                                   .Reply = "iobase=360",
                                                   .ExpectedWrites = SwitchPrompt,
                                                   .Stream = "iobase=360\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "LoneCrKept",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "340\r",
                                                   .ExpectedWrites = BasePrompt,
                                                   .Stream = "340\r",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "LoneLfDropped",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "340",
                                                   .ExpectedWrites = BasePrompt,
                                                   .Stream = "340\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "SeveralLinesKeepAllButTheLastBreak",
                                                   .Argument = "?'Switch: '",
                                                   .Reply = "iobase=340\r\nhelp\n\r\n",
                                                   .ExpectedWrites = SwitchPrompt,
                                                   .Stream = "iobase=340\r\nhelp\n\r\n\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "LineBreakAloneGivesEmptyReply",
                                                   .Argument = "?'Switch: '",
                                                   .Reply = "",
                                                   .ExpectedWrites = SwitchPrompt,
                                                   .Stream = "\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "ConsoleLineIsOneRead",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "340",
                                                   .ExpectedWrites = BasePrompt,
                                                   .Chunks = {"340\r\n", "360\r\n"},
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "ReadAsksAtMost128",
                                                   .Argument = "?'Base: '",
                                                   .Reply = std::string(128, 'x'),
                                                   .ExpectedWrites = BasePrompt,
                                                   .Stream = std::string(200, 'x'),
                                                   .ReadCounts = {128},
                                                   .Capacity = 255},
                                         PromptRow{.Name = "ReadAsksNoMoreThanCapacity",
                                                   .Argument = "?'N: '",
                                                   .Reply = "abcdefghij",
                                                   .ExpectedWrites = PromptWrites(1, "N: "),
                                                   .Stream = "abcdefghijklmnop\r\n",
                                                   .ReadCounts = {10},
                                                   .Capacity = 10},
                                         PromptRow{.Name = "FailedReadGivesEmptyReply",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "",
                                                   .ExpectedWrites = BasePrompt,
                                                   .Stream = "340\r\n",
                                                   .ReadCounts = {128},
                                                   .InputFails = true},
                                         PromptRow{.Name = "EndOfInputGivesEmptyReply",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "",
                                                   .ExpectedWrites = BasePrompt,
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "DoubleQuotedPromptKeepsApostrophe",
                                                   .Argument = "?\"Base's: \"",
                                                   .Reply = "340",
                                                   .ExpectedWrites = PromptWrites(1, "Base's: "),
                                                   .Stream = "340\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "UnclosedPromptRunsToTheEnd",
                                                   .Argument = "?'Base: ",
                                                   .Reply = "340",
                                                   .ExpectedWrites = BasePrompt,
                                                   .Stream = "340\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "EmptyPromptTextWritesNothing",
                                                   .Argument = "?''",
                                                   .Reply = "340",
                                                   .ExpectedWrites = {},
                                                   .Stream = "340\r\n",
                                                   .ReadCounts = {128}},
                                         PromptRow{.Name = "PromptFollowsCurrentChannel",
                                                   .Argument = "?'Base: '",
                                                   .Reply = "340",
                                                   .ExpectedWrites = PromptWrites(2, "Base: "),
                                                   .Stream = "340\r\n",
                                                   .ReadCounts = {128},
                                                   .Channel = 2}),
                         RowName());

INSTANTIATE_TEST_SUITE_P(
    HiddenReply, AnswerPromptTest,
    testing::Values(
        PromptRow{.Name = "BackspaceErasesAndEnterEnds",
                  .Argument = "^'Switch: '",
                  .Reply = "HELP",
                  .ExpectedWrites = SwitchPrompt + Writes{MaskOn1, {1, Erase}} +
                                    Repeated(MaskOn1, 4) + Writes{NewlineOn2},
                  .Keys = "h\bHELP\r"},
        PromptRow{.Name = "BackspaceFirstDoesNothing",
                  .Argument = "^'Switch: '",
                  .Reply = "A",
                  .ExpectedWrites = SwitchPrompt + Writes{MaskOn1, NewlineOn2},
                  .Keys = "\bA\r"},
        PromptRow{.Name = "BackspaceOnceEmptyDoesNothing",
                  .Argument = "^'Switch: '",
                  .Reply = "",
                  .ExpectedWrites = SwitchPrompt + Writes{MaskOn1, {1, Erase}, NewlineOn2},
                  .Keys = "A\b\b\r"},
        PromptRow{.Name = "ExtendedKeyEndsTheReplyThere",
                  .Argument = "^'Switch: '",
                  .Reply = "HE",
                  .ExpectedWrites = SwitchPrompt + Repeated(MaskOn1, 6) + Writes{NewlineOn2},
                  .Keys = std::string("HE\0;LP\r", 7)},
        PromptRow{.Name = "LineFeedIsAnOrdinaryKey",
                  .Argument = "^'Switch: '",
                  .Reply = "A\nB",
                  .ExpectedWrites = SwitchPrompt + Repeated(MaskOn1, 3) + Writes{NewlineOn2},
                  .Keys = "A\nB\r"},
        PromptRow{.Name = "EndOfInputEndsLikeEnter",
                  .Argument = "^'Switch: '",
                  .Reply = "AB",
                  .ExpectedWrites = SwitchPrompt + Repeated(MaskOn1, 2) + Writes{NewlineOn2},
                  .Keys = "AB"},
        PromptRow{.Name = "FullReplyBeepsAndStoresNoMore",
                  .Argument = "^'P'",
                  .Reply = "ABCDH",
                  .ExpectedWrites = PromptWrites(1, "P") + Repeated(MaskOn1, 5) +
                                    Repeated({1, Beep}, 2) + Writes{{1, Erase}, MaskOn1} +
                                    Writes{NewlineOn2},
                  .Keys = "ABCDEFG\bH\r",
                  .Capacity = 5},
        PromptRow{.Name = "EchoFollowsCurrentChannel",
                  .Argument = "^'P'",
                  .Reply = "ABCD",
                  .ExpectedWrites = PromptWrites(2, "P") + Repeated({2, Mask}, 4) +
                                    Writes{{2, Beep}, NewlineOn2},
                  .Keys = "ABCDE\r",
                  .Capacity = 4,
                  .Channel = 2}),
    RowName());

// -- Through the tokenizer ----------------------------------------------------

struct TokenRow {
    const char* Name;
    std::string Text;
    std::vector<std::string> Arguments; // in order, the empty one last
    std::string Stream = "";
    std::string Keys = "";
    bool Prompts = true;
};

class PromptArgumentTest : public testing::WithParamInterface<TokenRow>,
                           public PromptFixtureBase {};

TEST_P(PromptArgumentTest, ReplyTakesTheArgumentsPlace) {
    const TokenRow& row = GetParam();
    PromptsEnabled = row.Prompts;
    Fake().InputStream = row.Stream;
    Fake().Keys = row.Keys;
    const char* position = row.Text.c_str();
    for (size_t index = 0; index < row.Arguments.size(); ++index) {
        SCOPED_TRACE("argument " + std::to_string(index + 1));
        char buffer[129];
        position = NextArgument(position, buffer, 128);
        EXPECT_EQ(std::string(buffer), row.Arguments[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, PromptArgumentTest,
                         testing::Values(TokenRow{.Name = "ReplyUppercased",
                                                  .Text = "?'Switch: '",
                                                  .Arguments = {"IOBASE=360", ""},
                                                  .Stream = "iobase=360\r\n"},
                                         TokenRow{.Name = "QuotedPartsUppercasedToo",
                                                  .Text = "?'Name: '",
                                                  .Arguments = {"NAME='A B'", ""},
                                                  .Stream = "name='a b'\r\n"},
                                         TokenRow{.Name = "ReplyInQuotesLosesThem",
                                                  .Text = "?'Switch: '",
                                                  .Arguments = {"IOBASE=360", ""},
                                                  .Stream = "'iobase=360'\r\n"},
                                         TokenRow{.Name = "ReplyNotSplitAndTextGoesOn",
                                                  .Text = "?'Switch: ' /HELP",
                                                  .Arguments = {"IOBASE=360 HELP,X", "HELP", ""},
                                                  .Stream = "iobase=360 help,x\r\n"},
                                         TokenRow{.Name = "SwitchCharOfReplyKept",
                                                  .Text = "?'Switch: '",
                                                  .Arguments = {"/IOBASE=360", ""},
                                                  .Stream = "/iobase=360\r\n"},
                                         TokenRow{.Name = "HiddenReplyUppercased",
                                                  .Text = "^'Switch: '",
                                                  .Arguments = {"HELP", ""},
                                                  .Keys = "help\r"},
                                         TokenRow{.Name = "PromptsOffLeaveTheArgument",
                                                  .Text = "?'Switch: '",
                                                  .Arguments = {"?'Switch: '", ""},
                                                  .Stream = "iobase=360\r\n",
                                                  .Prompts = false}),
                         RowName());

TEST_F(PromptFixtureBase, PromptsOffReadNothing) {
    PromptsEnabled = false;
    char buffer[129];
    NextArgument("^'P' ?'Q'", buffer, 128);
    EXPECT_TRUE(Fake().Writes.empty());
    EXPECT_EQ(Fake().KeysRead, 0u);
    EXPECT_TRUE(Fake().InputReadCounts.empty());
}

// -- In values and in a parse ------------------------------------------------

struct ParseRow {
    const char* Name;
    std::string Tail;
    bool Succeeds;
    std::string Output; // standard output
    std::string Error;  // standard error
    std::string Stream = "";
    std::string Keys = "";
    uint16_t Base = 0x0300;
    uint8_t Help = 0;
    std::string NameValue = "";
    std::vector<uint16_t> ReadCounts = {128};
    bool InputFails = false;
};

class PromptParseTest : public testing::WithParamInterface<ParseRow>, public PromptFixtureBase {
  protected:
    void SetUp() override {
        PromptFixtureBase::SetUp();
        NormalHandle = 1; // ParseSwitches redirects it itself
        UtilityLike.Base = 0x0300;
    }
};

const std::string Masks4 = Mask + Mask + Mask + Mask;

TEST_P(PromptParseTest, ParsesTheReply) {
    const ParseRow& row = GetParam();
    Fake().CommandTail = row.Tail;
    Fake().InputStream = row.Stream;
    Fake().Keys = row.Keys;
    Fake().InputFails = row.InputFails;

    EXPECT_EQ(ParseSwitches(UtilityLikeTable, 0), row.Succeeds);

    EXPECT_EQ(WrittenTo(1), row.Output);
    if (row.Succeeds) {
        EXPECT_EQ(WrittenTo(2), row.Error);
    } else {
        EXPECT_EQ(WrittenTo(2).substr(0, row.Error.size()), row.Error);
    }
    EXPECT_EQ(UtilityLike.Base, row.Base);
    EXPECT_EQ(UtilityLike.Help, row.Help);
    EXPECT_EQ(std::string(UtilityLike.Name), row.NameValue);
    EXPECT_EQ(Fake().InputReadCounts, row.ReadCounts);
    EXPECT_EQ(NormalHandle, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Parse, PromptParseTest,
    testing::Values(
        ParseRow{.Name = "TypedSwitch",
                 .Tail = " ?'Switch: '",
                 .Succeeds = true,
                 .Output = "Switch: ",
                 .Error = "",
                 .Stream = "iobase=360\r\n",
                 .Base = 0x0360},
        ParseRow{.Name = "HiddenSwitchSplitsChannels",
                 .Tail = " ^'Switch: '",
                 .Succeeds = true,
                 .Output = "Switch: " + Mask + Erase + Masks4,
                 .Error = "\r\n",
                 .Keys = "h\bHELP\r",
                 .Help = 1,
                 .ReadCounts = {}},
        ParseRow{.Name = "PromptAfterOutputGoesToStandardError",
                 .Tail = " ^'First: ' ?'Second: '",
                 .Succeeds = true,
                 .Output = "First: " + Masks4,
                 .Error = "\r\nSecond: ",
                 .Stream = "iobase=340\r\n",
                 .Keys = "help\r",
                 .Base = 0x0340,
                 .Help = 1},
        ParseRow{.Name = "TypedChoiceValue",
                 .Tail = " IOBASE=?'Base: '",
                 .Succeeds = true,
                 .Output = "Base: ",
                 .Error = "",
                 .Stream = "340\r\n",
                 .Base = 0x0340},
        ParseRow{.Name = "HiddenChoiceValue",
                 .Tail = " /IOBASE:^\"Base: \"",
                 .Succeeds = true,
                 .Output = "Base: " + Mask + Mask + Mask,
                 .Error = "\r\n",
                 .Keys = "360\r",
                 .Base = 0x0360,
                 .ReadCounts = {}},
        ParseRow{.Name = "ChoiceValueWithLoneCrNotInRange",
                 .Tail = " IOBASE=?'Base: '",
                 .Succeeds = false,
                 .Output = "Base: ",
                 .Error = ErrorReport("Switch value not in range", "IOBASE=?'Base: '"),
                 .Stream = "340\r"},
        ParseRow{.Name = "StringValueReadToItsMaximum",
                 .Tail = " NAME=?'N: '",
                 .Succeeds = true,
                 .Output = "N: ",
                 .Error = "",
                 .Stream = "abcdefghijklmnop\r\n",
                 .NameValue = "ABCDEFGHIJ",
                 .ReadCounts = {10}},
        ParseRow{.Name = "HiddenStringValueBeepsWhenFull",
                 .Tail = " NAME=^'N: '",
                 .Succeeds = true,
                 .Output = "N: " + std::string(10, '\x04') + Beep + Beep,
                 .Error = "\r\n",
                 .Keys = "abcdefghijkl\r",
                 .NameValue = "ABCDEFGHIJ",
                 .ReadCounts = {}},
        ParseRow{.Name = "SwitchCharInReplyIsIllegal",
                 .Tail = " ?'Switch: '",
                 .Succeeds = false,
                 .Output = "Switch: ",
                 .Error = ErrorReport("Illegal switch", "/IOBASE=360"),
                 .Stream = "/IOBASE=360\r\n"},
        ParseRow{.Name = "RestOfReplyNeverLookedAt",
                 .Tail = " ?'Switch: '",
                 .Succeeds = true,
                 .Output = "Switch: ",
                 .Error = "",
                 .Stream = "IOBASE=360 HELP\r\n",
                 .Base = 0x0360},
        ParseRow{.Name = "EmptyReplyEndsTheParse",
                 .Tail = " ?'Switch: ' /HELP",
                 .Succeeds = true,
                 .Output = "Switch: ",
                 .Error = "",
                 .Stream = "\r\n"},
        ParseRow{.Name = "EmptyHiddenReplyEndsTheParse",
                 .Tail = " ^'Switch: ' /HELP",
                 .Succeeds = true,
                 .Output = "Switch: ",
                 .Error = "\r\n",
                 .Keys = "\r",
                 .ReadCounts = {}},
        // A report never shows hidden keys: it names the prompt as written.
        ParseRow{.Name = "HiddenReplyNotPrintedInReport",
                 .Tail = " ^'Switch: '",
                 .Succeeds = false,
                 .Output = "Switch: " + std::string(6, '\x04'),
                 .Error = "\r\n" + ErrorReport("Illegal switch", "^'Switch: '"),
                 .Keys = "secret\r",
                 .ReadCounts = {}},
        ParseRow{.Name = "HiddenReplyWithTypedValueNotPrintedInReport",
                 .Tail = " ^\"Switch: \"",
                 .Succeeds = false,
                 .Output = "Switch: " + std::string(13, '\x04'),
                 .Error = "\r\nB: " + ErrorReport("Switch value not in range", "^\"Switch: \""),
                 .Stream = "999\r\n",
                 .Keys = "iobase=?'B: '\r"},
        // Only a hidden reply is replaced: a typed one is shown as it came.
        ParseRow{.Name = "TypedReplyWithHiddenValueShownInReport",
                 .Tail = " ?'Switch: '",
                 .Succeeds = false,
                 .Output = "Switch: B: " + Mask + Mask + Mask,
                 .Error = "\r\n" + ErrorReport("Switch value not in range", "IOBASE=^'B: '"),
                 .Stream = "iobase=^'b: '\r\n",
                 .Keys = "999\r"},
        ParseRow{.Name = "TypedReplyAfterHiddenOneShownInReport",
                 .Tail = " ^'First: ' ?'Second: '",
                 .Succeeds = false,
                 .Output = "First: " + Masks4,
                 .Error = "\r\nSecond: " + ErrorReport("Illegal switch", "/X"),
                 .Stream = "/x\r\n",
                 .Keys = "help\r",
                 .Help = 1},
        ParseRow{.Name = "WrittenArgumentAfterHiddenOneShownInReport",
                 .Tail = " ^'First: ' /x",
                 .Succeeds = false,
                 .Output = "First: " + Masks4,
                 .Error = "\r\n" + ErrorReport("Illegal switch", "X"),
                 .Keys = "help\r",
                 .Help = 1,
                 .ReadCounts = {}},
        // A reply whose read failed is refused, whatever it would have been;
        // the report names the prompt as written.
        ParseRow{.Name = "FailedReadOfASwitchReply",
                 .Tail = " ?'Switch: ' /HELP",
                 .Succeeds = false,
                 .Output = "Switch: ",
                 .Error = ErrorReport("Cannot read", "?'Switch: '"),
                 .InputFails = true},
        ParseRow{.Name = "FailedReadOfAChoiceValue",
                 .Tail = " IOBASE=?'Base: '",
                 .Succeeds = false,
                 .Output = "Base: ",
                 .Error = ErrorReport("Cannot read", "IOBASE=?'Base: '"),
                 .InputFails = true},
        ParseRow{.Name = "FailedReadOfAStringValue",
                 .Tail = " NAME=?'N: ' /HELP",
                 .Succeeds = false,
                 .Output = "N: ",
                 .Error = ErrorReport("Cannot read", "NAME=?'N: '"),
                 .ReadCounts = {10},
                 .InputFails = true},
        ParseRow{.Name = "FailedReadInsideAHiddenReply",
                 .Tail = " ^'Switch: '",
                 .Succeeds = false,
                 .Output = "Switch: " + std::string(13, '\x04'),
                 .Error = "\r\nB: " + ErrorReport("Cannot read", "^'Switch: '"),
                 .Keys = "iobase=?'B: '\r",
                 .InputFails = true},
        ParseRow{.Name = "ErrorThenNoPrompt",
                 .Tail = " /X ?'Switch: '",
                 .Succeeds = false,
                 .Output = "",
                 .Error = ErrorReport("Illegal switch", "X"),
                 .Stream = "help\r\n",
                 .ReadCounts = {}}),
    RowName());

// A failed read stops the parse it came in, not the next one.
TEST_F(PromptParseTest, FailedReadIsForgottenByTheNextParse) {
    Fake().CommandTail = " ?'Switch: '";
    Fake().InputFails = true;
    EXPECT_FALSE(ParseSwitches(UtilityLikeTable, 0));
    Fake().CommandTail = " /HELP";
    EXPECT_TRUE(ParseSwitches(UtilityLikeTable, 0));
    EXPECT_EQ(UtilityLike.Help, 1);
}

// A refused hidden reply is reported as written, and the next parse prompts again.
TEST_F(PromptParseTest, NextParsePromptsAfterARefusedHiddenReply) {
    Fake().CommandTail = " ^'Switch: '";
    Fake().Keys = "x\r";
    EXPECT_FALSE(ParseSwitches(UtilityLikeTable, 0));
    Fake().CommandTail = " ?'Switch: '";
    Fake().InputStream = "iobase=360\r\n";
    EXPECT_TRUE(ParseSwitches(UtilityLikeTable, 0));
    EXPECT_EQ(UtilityLike.Base, 0x0360);
}

TEST_F(PromptParseTest, BareQuestionMarkIsTheHelpSwitch) {
    Fake().CommandTail = " /?";
    Fake().InputStream = "iobase=360\r\n";
    EXPECT_TRUE(ParseSwitches(UtilityLikeTable, 0));
    EXPECT_EQ(UtilityLike.Help, 1);
    EXPECT_TRUE(Fake().InputReadCounts.empty());
    EXPECT_TRUE(Fake().Writes.empty());
}

} // namespace
