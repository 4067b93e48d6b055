#include "switches/value.h"

#include "switches/choices.h"
#include "switches/tests/switch_test_support.h"

#include <string.h>

#include <string>
#include <tuple>

namespace {

struct NumberRow {
    const char* Name;
    const char* Text;
    SwitchStatus Status;
    uint16_t Value; // compared on success only
};

void ExpectNumber(NumberResult result, const NumberRow& row) {
    EXPECT_EQ(result.Status, row.Status);
    if (!IsFailure(row.Status)) {
        EXPECT_EQ(result.Value, row.Value);
    }
}

class ParseHexTest : public testing::TestWithParam<NumberRow> {};

TEST_P(ParseHexTest, ReadsDigitsUpToTheEndOfTheNumber) {
    ExpectNumber(ParseHex(GetParam().Text), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseHexTest,
    testing::Values(NumberRow{"Uppercase", "1F", Ok, 0x1F}, NumberRow{"Lowercase", "1f", Ok, 0x1F},
                    NumberRow{"AllDigits", "09afAF", Ok, 0xAFAF},
                    NumberRow{"FourDigits", "FFFF", Ok, 0xFFFF},
                    NumberRow{"FifthDigitShiftsTheFirstOut", "12345", Ok, 0x2345},
                    NumberRow{"EndsAtBlank", "5 7", Ok, 5},
                    NumberRow{"EndsAtControlCharacter", "A\r", Ok, 0x0A},
                    NumberRow{"LeadingBlankGivesZero", " 5", Ok, 0},
                    NumberRow{"Empty", "", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"LetterBeyondF", "G1", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"IllegalAfterDigits", "1G", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"QuotesNotRemoved", "'5'", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"HighByteIsNotAnEnd", "1\xFF", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"ExclamationMarkIsNotAnEnd", "5!", Fail(SwitchError::IllegalDigit),
                              0},
                    // The characters next to the digits' and letters' ranges.
                    NumberRow{"ColonAfterNine", ":", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"AtSignBeforeA", "@", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"BackquoteBeforeLowercaseA", "`", Fail(SwitchError::IllegalDigit), 0},
                    NumberRow{"LowercaseGAfterF", "g", Fail(SwitchError::IllegalDigit), 0}),
    RowName{});

class ParseDecimalTest : public testing::TestWithParam<NumberRow> {};

TEST_P(ParseDecimalTest, ReadsASignedNumberIntoSixteenBits) {
    ExpectNumber(ParseDecimal(GetParam().Text), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDecimalTest,
    testing::Values(
        NumberRow{"Plain", "100", Ok, 100}, NumberRow{"Largest", "65535", Ok, 65535},
        NumberRow{"LeadingZeros", "000065535", Ok, 65535},
        NumberRow{"OneAboveLargest", "65536", Fail(SwitchError::ValueNotInRange), 0},
        NumberRow{"TensOverflow", "65540", Fail(SwitchError::ValueNotInRange), 0},
        NumberRow{"FarAbove", "70000", Fail(SwitchError::ValueNotInRange), 0},
        NumberRow{"SixDigits", "100000", Fail(SwitchError::ValueNotInRange), 0},
        NumberRow{"OverflowBeforeIllegalDigit", "70000X", Fail(SwitchError::ValueNotInRange), 0},
        NumberRow{"Negative", "-5", Ok, 0xFFFB}, NumberRow{"NegativeLargest", "-65535", Ok, 1},
        NumberRow{"NegativeZero", "-0", Ok, 0}, NumberRow{"PlusSkipped", "+7", Ok, 7},
        NumberRow{"LoneMinus", "-", Ok, 0}, NumberRow{"LonePlus", "+", Ok, 0},
        NumberRow{"EndsAtBlank", "5 7", Ok, 5}, NumberRow{"LeadingBlankGivesZero", " 5", Ok, 0},
        NumberRow{"Empty", "", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"HexLetter", "12A", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"SlashBeforeZero", "1/", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"ColonAfterNine", "1:", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"SignAfterDigits", "1-", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"TwoSigns", "-+1", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"QuotesNotRemoved", "'5'", Fail(SwitchError::IllegalDigit), 0},
        NumberRow{"PromptNotOffered", "?'Q: '", Fail(SwitchError::IllegalDigit), 0}),
    RowName{});

// Targets of the value table; SetUp marks every byte Untouched.
struct ValueTargets {
    uint8_t Num[4];
    uint8_t Neg[4];
    uint8_t HexByte[4];
    uint8_t HexWord[4];
    uint8_t RangedHexWord[4];
    uint8_t Flag[4];
    uint8_t FlagWord[4];
    uint8_t RangedFlag[4];
    uint8_t String[12];
    uint8_t EmptyString[4];
    uint8_t OneCharString[4];
    uint8_t Base[4];
    uint8_t Pick[4];
    uint8_t NoChoice[4];
    uint8_t File[12];
} Targets;

// The first equal name wins; a longer name is no match for its prefix.
constexpr ChoiceList PickChoices[] = {{1, "A"}, {2, "AB"}, {3, "A"}, {0, ""}};
constexpr ChoiceList NoChoices[] = {{9, ""}};

constexpr SwitchEntry ValueTable[] = {
    {SwitchKind::Decimal | Word | Ranged, {Targets.Num}, {{10, 500}}, "NUM"},
    {SwitchKind::Decimal | Word, {Targets.Neg}, {{0, 0}}, "NEG"},
    {SwitchKind::Hex | Ranged, {Targets.HexByte}, {{0x10, 0xF0}}, "HB"},
    {SwitchKind::Hex | Word, {Targets.HexWord}, {{0, 0}}, "HW"},
    {SwitchKind::Hex | Word | Ranged, {Targets.RangedHexWord}, {{0x0010, 0xF000}}, "HWR"},
    {SwitchKind::Flag | 0, {Targets.Flag}, {{0, 0}}, "FLAG"},
    {SwitchKind::Flag | Word, {Targets.FlagWord}, {{0, 0}}, "FLAGW"},
    {SwitchKind::Flag | Ranged, {Targets.RangedFlag}, {{2, 3}}, "FLAGR"},
    {SwitchKind::String | 0, {Targets.String}, {{0, 8}}, "STR"},
    {SwitchKind::String | Ranged, {Targets.EmptyString}, {{0, 0}}, "STR0"},
    {SwitchKind::String | Ranged, {Targets.OneCharString}, {{0, 1}}, "STR1"},
    {SwitchKind::Choice | Word, {Targets.Base}, {.Choices = IoBaseChoices}, "IOBASE"},
    {SwitchKind::Choice | 0, {Targets.Pick}, {.Choices = PickChoices}, "PICK"},
    {SwitchKind::Choice | Word, {Targets.NoChoice}, {.Choices = NoChoices}, "NONE"},
    {SwitchKind::ByteFile | Indirect, {Targets.File}, {{0, 8}}, "@"},
    EndOfTable,
};
static_assert(IsWellFormedTable(ValueTable));

const SwitchEntry& EntryNamed(const std::string& name) {
    const SwitchEntry* entry = ValueTable;
    while (!IsEndOfTable(*entry) && name != entry->Name) {
        ++entry;
    }
    return *entry;
}

struct ApplyRow {
    const char* Name;
    const char* Entry; // its name in the value table
    const char* Rest;
    SwitchStatus Status;
    std::string Target; // the first bytes of the entry's target afterwards
};

class ValueTest : public SwitchFixture {
  protected:
    void SetUp() override {
        SwitchFixture::SetUp();
        memset(&Targets, Untouched, sizeof Targets);
        Fake().Files["CMD.TXT"] = {"HELP", false};
    }
};

class ApplySwitchValueTest : public ValueTest, public testing::WithParamInterface<ApplyRow> {};

TEST_P(ApplySwitchValueTest, ConvertsChecksAndStores) {
    const ApplyRow& row = GetParam();
    const SwitchEntry& entry = EntryNamed(row.Entry);
    ASSERT_FALSE(IsEndOfTable(entry));
    EXPECT_EQ(ApplySwitchValue(entry, row.Rest), row.Status);
    EXPECT_EQ(BytesAt(entry.Target.Storage, row.Target.size()), row.Target);
}

const std::string NoWrite = "\xAA\xAA\xAA";

INSTANTIATE_TEST_SUITE_P(
    Kinds, ApplySwitchValueTest,
    testing::Values(
        // Decimal word, Ranged 10..500
        ApplyRow{"DecimalInRange", "NUM", "=100", Ok, std::string("\x64\x00\xAA", 3)},
        ApplyRow{"DecimalAfterColon", "NUM", ":100", Ok, std::string("\x64\x00\xAA", 3)},
        ApplyRow{"DecimalAtMinimum", "NUM", "=10", Ok, std::string("\x0A\x00", 2)},
        ApplyRow{"DecimalAtMaximum", "NUM", "=500", Ok, "\xF4\x01"},
        ApplyRow{"DecimalBelowRange", "NUM", "=5", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"DecimalAboveRange", "NUM", "=501", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"DecimalLargestOutOfRange", "NUM", "=65535", Fail(SwitchError::ValueNotInRange),
                 NoWrite},
        ApplyRow{"DecimalOverflow", "NUM", "=65536", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"DecimalHexLetter", "NUM", "=12A", Fail(SwitchError::IllegalDigit), NoWrite},
        ApplyRow{"DecimalEmptyValue", "NUM", "=", Fail(SwitchError::IllegalDigit), NoWrite},
        ApplyRow{"DecimalNameAlone", "NUM", "", Fail(SwitchError::IllegalCharAfterName), NoWrite},
        ApplyRow{"DecimalOtherCharacter", "NUM", "X=1", Fail(SwitchError::IllegalSwitch), NoWrite},
        // Decimal word, unranged
        ApplyRow{"NegativeTwosComplement", "NEG", "=-5", Ok, "\xFB\xFF"},
        ApplyRow{"PlusSkipped", "NEG", "=+7", Ok, std::string("\x07\x00", 2)},
        ApplyRow{"LoneMinusIsZero", "NEG", "=-", Ok, std::string("\x00\x00", 2)},
        ApplyRow{"NumberEndsAtBlank", "NEG", "=5 7", Ok, std::string("\x05\x00", 2)},
        ApplyRow{"LeadingBlankIsZero", "NEG", "= 5", Ok, std::string("\x00\x00", 2)},
        ApplyRow{"QuotedNumber", "NEG", "='5'", Fail(SwitchError::IllegalDigit), NoWrite},
        ApplyRow{"PromptInNumber", "NEG", "=?'Q: '", Fail(SwitchError::IllegalDigit), NoWrite},
        // Hex byte, Ranged 10h..F0h
        ApplyRow{"HexByte", "HB", "=1F", Ok, "\x1F\xAA"},
        ApplyRow{"HexByteLowercase", "HB", "=1f", Ok, "\x1F\xAA"},
        ApplyRow{"HexByteIllegalDigit", "HB", "=G1", Fail(SwitchError::IllegalDigit), NoWrite},
        ApplyRow{"HexByteAboveRange", "HB", "=FFF", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"HexByteRangeIsSixteenBits", "HB", "=1010", Fail(SwitchError::ValueNotInRange),
                 NoWrite},
        ApplyRow{"HexByteBelowRange", "HB", "=F", Fail(SwitchError::ValueNotInRange), NoWrite},
        // Hex word, unranged
        ApplyRow{"HexWordShiftsOut", "HW", "=12345", Ok, "\x45\x23\xAA"},
        // Hex word, Ranged 0010h..F000h: the comparison is unsigned
        ApplyRow{"RangeIsUnsigned", "HWR", "=8000", Ok, std::string("\x00\x80\xAA", 3)},
        ApplyRow{"AboveUnsignedMaximum", "HWR", "=F001", Fail(SwitchError::ValueNotInRange),
                 NoWrite},
        // Flags
        ApplyRow{"FlagByte", "FLAG", "", Ok, "\x01\xAA"},
        ApplyRow{"FlagWord", "FLAGW", "", Ok, std::string("\x01\x00\xAA", 3)},
        ApplyRow{"FlagWithValue", "FLAG", "=1", Fail(SwitchError::IllegalSwitch), NoWrite},
        ApplyRow{"FlagWithEmptyValue", "FLAG", ":", Fail(SwitchError::IllegalSwitch), NoWrite},
        ApplyRow{"FlagOtherCharacter", "FLAG", "X", Fail(SwitchError::IllegalSwitch), NoWrite},
        ApplyRow{"RangedFlagOutsideItsRange", "FLAGR", "", Fail(SwitchError::ValueNotInRange),
                 NoWrite},
        // String, Maximum 8
        ApplyRow{"StringCutAtMaximum", "STR", "=ABCDEFGHIJKL", Ok,
                 std::string("ABCDEFGH\0\xAA", 10)},
        ApplyRow{"StringQuotedKeepsCase", "STR", "='abc def'", Ok, std::string("abc def\0", 8)},
        ApplyRow{"StringDoubleQuoted", "STR", ":\"a'b\"", Ok, std::string("a'b\0", 4)},
        ApplyRow{"StringQuotedCutAtMaximum", "STR", "='abcdefghijk'", Ok,
                 std::string("abcdefgh\0\xAA", 10)},
        ApplyRow{"StringQuotedUnclosed", "STR", "='ab", Ok, std::string("ab\0\xAA", 4)},
        ApplyRow{"StringUnquotedUppercased", "STR", "=abc", Ok, std::string("ABC\0\xAA", 5)},
        ApplyRow{"StringUnquotedEndsAtBlank", "STR", "=abc def", Ok, std::string("ABC\0", 4)},
        ApplyRow{"StringEmptyValue", "STR", "=", Ok, std::string("\0\xAA", 2)},
        ApplyRow{"StringNameAlone", "STR", "", Fail(SwitchError::IllegalCharAfterName), NoWrite},
        ApplyRow{"StringMaximumZero", "STR0", "=abc", Ok, std::string("\0\xAA", 2)},
        ApplyRow{"StringMaximumOne", "STR1", "=abc", Ok, std::string("A\0\xAA", 3)},
        // Choice
        ApplyRow{"ChoiceWord", "IOBASE", "=340", Ok, "\x40\x03\xAA"},
        ApplyRow{"ChoiceLastName", "IOBASE", ":360", Ok, "\x60\x03"},
        ApplyRow{"ChoiceQuotesRemoved", "IOBASE", "='340'", Ok, "\x40\x03"},
        ApplyRow{"ChoiceEndsAtBlank", "IOBASE", "=340 X", Ok, "\x40\x03"},
        ApplyRow{"ChoiceLeadingZero", "IOBASE", "=0340", Fail(SwitchError::ValueNotInRange),
                 NoWrite},
        ApplyRow{"ChoiceNotListed", "IOBASE", "=300", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"ChoicePrefix", "IOBASE", "=34", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"ChoiceEmptyValue", "IOBASE", "=", Fail(SwitchError::ValueNotInRange), NoWrite},
        ApplyRow{"ChoiceNameAlone", "IOBASE", "", Fail(SwitchError::IllegalCharAfterName), NoWrite},
        ApplyRow{"ChoiceFirstEqualWins", "PICK", "=A", Ok, "\x01\xAA"},
        ApplyRow{"ChoiceNotTakenByItsPrefix", "PICK", "=ab", Ok, "\x02\xAA"},
        ApplyRow{"ChoiceListEmpty", "NONE", "=", Fail(SwitchError::ValueNotInRange), NoWrite},
        // ByteFile
        ApplyRow{"ByteFileAfterMark", "@", "=CMD.TXT", Ok, std::string("HELP\0\xAA", 6)},
        ApplyRow{"ByteFileRightAfterName", "@", "CMD.TXT", Ok, std::string("HELP\0\xAA", 6)},
        ApplyRow{"ByteFileNameAlone", "@", "", Fail(SwitchError::IllegalCharAfterName), NoWrite},
        ApplyRow{"ByteFileMissing", "@", "=NONE.TXT", Fail(SwitchError::CannotOpenIndirectFile),
                 NoWrite},
        ApplyRow{"ByteFileEmptyName", "@", "=", Fail(SwitchError::CannotOpenIndirectFile),
                 NoWrite}),
    RowName{});

// Every width of the kinds that store a number: only 10h stores the high byte.
struct WidthKind {
    const char* Name;
    SwitchKind Kind;
    const char* Rest;
    std::string Bytes; // the value's low and high byte
};

const WidthKind WidthKinds[] = {
    {"Flag", SwitchKind::Flag, "", std::string("\x01\x00", 2)},
    {"Hex", SwitchKind::Hex, "=1234", "\x34\x12"},
    {"Decimal", SwitchKind::Decimal, "=4660", "\x34\x12"},
    {"Choice", SwitchKind::Choice, "=X", "\x34\x12"},
};

constexpr ChoiceList WideChoice[] = {{0x1234, "X"}, {0, ""}};

class WidthTest : public SwitchFixtureOf<testing::TestWithParam<std::tuple<WidthKind, uint8_t>>> {};

TEST_P(WidthTest, StoresTheHighByteForWordOnly) {
    const auto& [kind, width] = GetParam();
    uint8_t target[3] = {Untouched, Untouched, Untouched};
    SwitchEntry entry{kind.Kind | width, {target}, {{0, 0}}, "W"};
    if (kind.Kind == SwitchKind::Choice) {
        entry.Limits.Choices = WideChoice;
    }
    EXPECT_EQ(ApplySwitchValue(entry, kind.Rest), Ok);
    const std::string stored = width == Word ? kind.Bytes : kind.Bytes.substr(0, 1) + "\xAA";
    EXPECT_EQ(BytesAt(target, 3), stored + "\xAA");
}

// Flag00, Flag10, ..., Choice30.
std::string WidthName(const testing::TestParamInfo<WidthTest::ParamType>& info) {
    const auto& [kind, width] = info.param;
    return std::string(kind.Name) + static_cast<char>('0' + (width >> 4)) + "0";
}

INSTANTIATE_TEST_SUITE_P(Widths, WidthTest,
                         testing::Combine(testing::ValuesIn(WidthKinds),
                                          testing::Values<uint8_t>(0x00, 0x10, 0x20, 0x30)),
                         WidthName);

// Kind codes 0 and 8-15, each with and without a value.
TEST_F(ValueTest, ValueGivesBadEntryKindAndNothingIsStored) {
    const uint8_t codes[] = {0, 8, 9, 10, 11, 12, 13, 14, 15};
    for (const uint8_t code : codes) {
        SCOPED_TRACE("kind " + std::to_string(code));
        uint8_t target[2] = {Untouched, Untouched};
        // Hidden keeps kind 0 from reading as the end marker.
        const SwitchEntry entry{
            static_cast<uint8_t>(code | Hidden | Word), {target}, {{0, 0}}, "BAD"};
        EXPECT_EQ(ApplySwitchValue(entry, "=5"), Fail(SwitchError::BadEntryKind));
        EXPECT_EQ(ApplySwitchValue(entry, ":"), Fail(SwitchError::BadEntryKind));
        EXPECT_EQ(ApplySwitchValue(entry, ""), Fail(SwitchError::IllegalCharAfterName));
        EXPECT_EQ(ApplySwitchValue(entry, "5"), Fail(SwitchError::IllegalSwitch));
        EXPECT_EQ(BytesAt(target, 2), "\xAA\xAA");
    }
}

// The Choice value buffer holds 255 characters; longer values are cut there.
TEST_F(ValueTest, ChoiceValueIsCutAt255Characters) {
    const std::string longest(ChoiceValueCapacity, 'A');
    const ChoiceList choices[] = {{7, longest.c_str()}, {0, ""}};
    uint8_t target[2] = {Untouched, Untouched};
    const SwitchEntry entry{SwitchKind::Choice | 0, {target}, {.Choices = choices}, "LONG"};
    const std::string rest = "=" + std::string(300, 'a');
    EXPECT_EQ(ApplySwitchValue(entry, rest.c_str()), Ok);
    EXPECT_EQ(BytesAt(target, 2), "\x07\xAA");
    EXPECT_EQ(ChoiceTextArea[ChoiceValueCapacity], '\0');
}

constexpr SwitchEntry ActionSwitch{
    SwitchKind::Action | 0, {.Action = RecordFakeAction}, {{0, 0}}, "RUN"};

class ActionTest : public SwitchRowFixture<ActionRow> {};

TEST_P(ActionTest, CallsTheRoutineWithTheValueAndTheEntry) {
    const ActionRow& row = GetParam();
    FakeAction.Result = row.Result;
    EXPECT_EQ(ApplySwitchValue(ActionSwitch, row.Text), row.Status);
    ExpectFakeActionCalls(row, ActionSwitch);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ActionTest,
    testing::Values(ActionRow{"NameAlone", "", Ok, Ok, 1, ""},
                    ActionRow{"AfterEquals", "=abc", Ok, Ok, 1, "abc"},
                    ActionRow{"AfterColonKeptAsGiven", ":x y", Ok, Ok, 1, "x y"},
                    ActionRow{"EmptyAfterMark", "=", Ok, Ok, 1, ""},
                    ActionRow{"OtherCharacterNotCalled", "X", Ok, Fail(SwitchError::IllegalSwitch),
                              0, "(not called)"},
                    ActionRow{"FailurePassedOn", "", Fail(SwitchError::CannotPerformAction),
                              Fail(SwitchError::CannotPerformAction), 1, ""},
                    ActionRow{"CodeAboveSevenPassedOn", "=v", FailWithCode(9), FailWithCode(9), 1,
                              "v"}),
    RowName{});

struct FileRow {
    const char* Name;
    FakeFile File; // served as DATA.BIN
    uint16_t Maximum;
    std::string Target;
};

class LoadByteFileTest : public SwitchRowFixture<FileRow> {};

TEST_P(LoadByteFileTest, ReadsAtMostMaximumBytesThenNul) {
    const FileRow& row = GetParam();
    Fake().Files["DATA.BIN"] = row.File;
    char target[12];
    for (char& byte : target) {
        byte = '\xAA';
    }
    const SwitchEntry entry{SwitchKind::ByteFile | Ranged, {target}, {{0, row.Maximum}}, "F"};
    EXPECT_EQ(LoadByteFile(entry, "DATA.BIN"), Ok);
    EXPECT_EQ(BytesAt(target, row.Target.size()), row.Target);
    EXPECT_EQ(Fake().CloseCount, 1);
    EXPECT_TRUE(Fake().OpenFiles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadByteFileTest,
    testing::Values(FileRow{"Shorter", {"AB\r\nC", false}, 8, std::string("AB\r\nC\0\xAA", 7)},
                    FileRow{"Exact", {"ABCDEFGH", false}, 8, std::string("ABCDEFGH\0\xAA", 10)},
                    FileRow{
                        "LongerIsCut", {"ABCDEFGHIJ", false}, 8, std::string("ABCDEFGH\0\xAA", 10)},
                    FileRow{"Empty", {"", false}, 8, std::string("\0\xAA", 2)},
                    FileRow{"MaximumZero", {"ABC", false}, 0, std::string("\0\xAA", 2)}),
    RowName{});

// An empty file is read as 0 bytes; a read that fails is not taken as one.
TEST_F(ValueTest, FailedReadIsCannotReadAndTheFileClosed) {
    Fake().Files["DATA.BIN"] = {"ABC", true};
    char target[2] = {'\xAA', '\xAA'};
    const SwitchEntry entry{SwitchKind::ByteFile | Ranged, {target}, {{0, 1}}, "F"};
    EXPECT_EQ(LoadByteFile(entry, "DATA.BIN"), Fail(SwitchError::CannotRead));
    EXPECT_EQ(BytesAt(target, 2), "\xAA\xAA");
    EXPECT_EQ(Fake().CloseCount, 1);
    EXPECT_TRUE(Fake().OpenFiles.empty());
}

TEST_F(ValueTest, MissingFileIsNotClosedAndTargetKept) {
    char target[2] = {'\xAA', '\xAA'};
    const SwitchEntry entry{SwitchKind::ByteFile | 0, {target}, {{0, 1}}, "F"};
    EXPECT_EQ(LoadByteFile(entry, "NONE.TXT"), Fail(SwitchError::CannotOpenIndirectFile));
    EXPECT_EQ(BytesAt(target, 2), "\xAA\xAA");
    EXPECT_EQ(Fake().CloseCount, 0);
    ASSERT_EQ(Fake().OpenedPaths.size(), 1u);
    EXPECT_EQ(Fake().OpenedPaths[0], "NONE.TXT");
}

} // namespace
