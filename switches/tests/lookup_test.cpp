#include "switches/lookup.h"

#include "switches/tests/switch_test_support.h"

#include <string.h>

#include <string>

namespace {

// A local copy of the utility's own table, with targets of the test's.
uint16_t Base;
uint8_t Help;
char IndirectText[1001];

constexpr ChoiceList IoBaseChoices[] = {{0x0320, "320"}, {0x0340, "340"}, {0x0360, "360"}, {0, ""}};

constexpr SwitchEntry UtilityTable[] = {
    {SwitchKind::Choice | Word, {&Base}, {.Choices = IoBaseChoices}, "IOBASE"},
    {SwitchKind::Flag | 0, {&Help}, {{0, 0}}, "HELP"},
    {SwitchKind::Flag | 0, {&Help}, {{0, 0}}, "?"},
    {SwitchKind::ByteFile | Indirect | Ranged, {IndirectText}, {{0, 1000}}, "@"},
    EndOfTable,
};
static_assert(IsWellFormedTable(UtilityTable));
static_assert(UtilityTable[0].Attributes == 0x16 && UtilityTable[1].Attributes == 0x01 &&
              UtilityTable[3].Attributes == 0x95);

uint16_t Num;
uint16_t Number;

constexpr SwitchEntry NumberTable[] = {
    {SwitchKind::Decimal | Word, {&Num}, {{0, 0}}, "NUM"},
    {SwitchKind::Decimal | Word, {&Number}, {{0, 0}}, "NUMBER"},
    EndOfTable,
};
static_assert(IsWellFormedTable(NumberTable));

// A ByteFile name takes any character after it, so F shadows FAST.
char FileArea[9];
uint8_t Fast;
uint8_t Alpha;
uint8_t Alpine;

constexpr SwitchEntry ShadowTable[] = {
    {SwitchKind::ByteFile | 0, {FileArea}, {{0, 8}}, "F"},
    {SwitchKind::Flag | 0, {&Fast}, {{0, 0}}, "FAST"},
    {SwitchKind::Flag | 0, {&Alpha}, {{0, 0}}, "ALPHA"},
    {SwitchKind::Flag | Hidden, {&Alpine}, {{0, 0}}, "ALPINE"},
    EndOfTable,
};
static_assert(IsWellFormedTable(ShadowTable));

constexpr SwitchEntry EmptyTable[] = {EndOfTable};

struct LookupRow {
    const char* Name;
    const SwitchEntry* Table;
    const char* Argument;
    SwitchStatus Status;
    const char* EntryName; // nullptr: the table's end marker
    const void* Target;    // checked against Stored when not null
    std::string Stored;
};

const SwitchEntry* EndOf(const SwitchEntry* table) {
    while (!IsEndOfTable(*table)) {
        ++table;
    }
    return table;
}

class LookupTest : public SwitchFixture {
  protected:
    void SetUp() override {
        SwitchFixture::SetUp();
        Base = 0;
        Help = 0;
        Num = 0;
        Number = 0;
        Fast = 0;
        Alpha = 0;
        Alpine = 0;
        memset(IndirectText, 0, sizeof IndirectText);
        memset(FileArea, 0, sizeof FileArea);
        Fake().Files["CMD.TXT"] = {"HELP", false};
        Fake().Files["AST"] = {"x", false};
    }
};

class LookupSwitchTest : public LookupTest, public testing::WithParamInterface<LookupRow> {};

TEST_P(LookupSwitchTest, FindsTheEntryAndAppliesTheValue) {
    const LookupRow& row = GetParam();
    const LookupResult result = LookupSwitch(row.Argument, row.Table);
    EXPECT_EQ(result.Status, row.Status);
    ASSERT_NE(result.Entry, nullptr);
    if (row.EntryName == nullptr) {
        EXPECT_EQ(result.Entry, EndOf(row.Table));
    } else {
        EXPECT_EQ(std::string(result.Entry->Name), row.EntryName);
    }
    if (row.Target != nullptr) {
        EXPECT_EQ(BytesAt(row.Target, row.Stored.size()), row.Stored);
    }
}

const std::string Zero16(2, '\0');

INSTANTIATE_TEST_SUITE_P(
    Utility, LookupSwitchTest,
    testing::Values(
        LookupRow{"WholeName", UtilityTable, "IOBASE=340", Ok, "IOBASE", &Base, "\x40\x03"},
        LookupRow{"WholeNameColon", UtilityTable, "IOBASE:340", Ok, "IOBASE", &Base, "\x40\x03"},
        LookupRow{"Abbreviation", UtilityTable, "IO=340", Ok, "IOBASE", &Base, "\x40\x03"},
        LookupRow{"OneLetter", UtilityTable, "I=340", Ok, "IOBASE", &Base, "\x40\x03"},
        LookupRow{"AbbreviationColon", UtilityTable, "IOBAS:360", Ok, "IOBASE", &Base, "\x60\x03"},
        LookupRow{"AbbreviationOutOfRange", UtilityTable, "IO=300",
                  Fail(SwitchError::ValueNotInRange), "IOBASE", &Base, Zero16},
        LookupRow{"NameWithoutValue", UtilityTable, "IOBASE",
                  Fail(SwitchError::IllegalCharAfterName), "IOBASE", &Base, Zero16},
        LookupRow{"Help", UtilityTable, "HELP", Ok, "HELP", &Help, "\x01"},
        LookupRow{"HelpOneLetter", UtilityTable, "H", Ok, "HELP", &Help, "\x01"},
        LookupRow{"HelpTwoLetters", UtilityTable, "HE", Ok, "HELP", &Help, "\x01"},
        LookupRow{"QuestionMark", UtilityTable, "?", Ok, "?", &Help, "\x01"},
        LookupRow{"LongerThanAName", UtilityTable, "HELPX", Fail(SwitchError::IllegalSwitch),
                  nullptr, &Help, std::string(1, '\0')},
        LookupRow{"Unknown", UtilityTable, "X", Fail(SwitchError::IllegalSwitch), nullptr, nullptr,
                  ""},
        LookupRow{"FlagWithValue", UtilityTable, "HELP=1", Fail(SwitchError::IllegalSwitch), "HELP",
                  &Help, std::string(1, '\0')},
        LookupRow{"EmptyNamePart", UtilityTable, "=340", Fail(SwitchError::IllegalSwitch), nullptr,
                  &Base, Zero16},
        LookupRow{"EmptyArgument", UtilityTable, "", Fail(SwitchError::IllegalSwitch), nullptr,
                  nullptr, ""},
        LookupRow{"FileRightAfterName", UtilityTable, "@CMD.TXT", Ok, "@", IndirectText,
                  std::string("HELP\0", 5)},
        LookupRow{"FileAfterMark", UtilityTable, "@=CMD.TXT", Ok, "@", IndirectText,
                  std::string("HELP\0", 5)},
        LookupRow{"FileMissing", UtilityTable, "@NONE.TXT",
                  Fail(SwitchError::CannotOpenIndirectFile), "@", nullptr, ""},
        LookupRow{"FileNameMissing", UtilityTable, "@", Fail(SwitchError::IllegalCharAfterName),
                  "@", nullptr, ""}),
    RowName{});

INSTANTIATE_TEST_SUITE_P(
    NumAndNumber, LookupSwitchTest,
    testing::Values(LookupRow{"CommonPrefixIsAmbiguous", NumberTable, "NU=5",
                              Fail(SwitchError::Ambiguous), nullptr, &Num, Zero16},
                    LookupRow{"ShortNameWhole", NumberTable, "NUM=5", Ok, "NUM", &Num, "\x05\x00"},
                    LookupRow{"LongNameNotTakenByTheShort", NumberTable, "NUMBER=9", Ok, "NUMBER",
                              &Number, std::string("\x09\x00", 2)},
                    LookupRow{"LongNameAbbreviated", NumberTable, "NUMB=7", Ok, "NUMBER", &Number,
                              std::string("\x07\x00", 2)},
                    LookupRow{"AbbreviationWithoutValue", NumberTable, "NUMB",
                              Fail(SwitchError::IllegalCharAfterName), "NUMBER", nullptr, ""},
                    // A failure other than IllegalSwitch ends pass 1 at once.
                    LookupRow{"ShortNameWithoutValue", NumberTable, "NUM",
                              Fail(SwitchError::IllegalCharAfterName), "NUM", nullptr, ""},
                    LookupRow{"ShortNameBadValue", NumberTable, "NUM=X",
                              Fail(SwitchError::IllegalDigit), "NUM", &Number, Zero16},
                    LookupRow{"LongerThanBoth", NumberTable, "NUMBERS=1",
                              Fail(SwitchError::IllegalSwitch), nullptr, &Number, Zero16}),
    RowName{});

INSTANTIATE_TEST_SUITE_P(
    ShadowAndHidden, LookupSwitchTest,
    testing::Values(
        LookupRow{"FileBeforeFlagTakesIt", ShadowTable, "FAST", Ok, "F", FileArea,
                  std::string("x\0", 2)},
        LookupRow{"FileBeforeFlagMissing", ShadowTable, "FASTER",
                  Fail(SwitchError::CannotOpenIndirectFile), "F", &Fast, std::string(1, '\0')},
        LookupRow{"HiddenEntryCounts", ShadowTable, "ALP", Fail(SwitchError::Ambiguous), nullptr,
                  &Alpha, std::string(1, '\0')},
        LookupRow{"HiddenEntryMatched", ShadowTable, "ALPI", Ok, "ALPINE", &Alpine, "\x01"},
        LookupRow{"EmptyTable", EmptyTable, "X", Fail(SwitchError::IllegalSwitch), nullptr, nullptr,
                  ""}),
    RowName{});

// An action that turns the argument down is asked again by pass 2.
int RunCalls = 0;
SwitchStatus RunResult = Ok;

SwitchStatus CountRun(const char*, const SwitchEntry&) {
    ++RunCalls;
    return RunResult;
}

uint8_t Other;

constexpr SwitchEntry ActionTable[] = {
    {SwitchKind::Action | 0, {.Action = CountRun}, {{0, 0}}, "RUN"},
    {SwitchKind::Flag | 0, {&Other}, {{0, 0}}, "OTHER"},
    EndOfTable,
};
static_assert(IsWellFormedTable(ActionTable));

struct ActionLookupRow {
    const char* Name;
    const char* Argument;
    SwitchStatus Result; // what the routine returns
    SwitchStatus Status;
    int Calls;
};

class ActionLookupTest : public SwitchRowFixture<ActionLookupRow> {};

TEST_P(ActionLookupTest, CallsTheRoutineOncePerPassThatReachesIt) {
    const ActionLookupRow& row = GetParam();
    RunCalls = 0;
    RunResult = row.Result;
    const LookupResult result = LookupSwitch(row.Argument, ActionTable);
    EXPECT_EQ(result.Status, row.Status);
    EXPECT_EQ(result.Entry, &ActionTable[0]);
    EXPECT_EQ(RunCalls, row.Calls);
}

INSTANTIATE_TEST_SUITE_P(Results, ActionLookupTest,
                         testing::Values(ActionLookupRow{"Succeeds", "RUN", Ok, Ok, 1},
                                         ActionLookupRow{"FailsAndStops", "RUN=x",
                                                         Fail(SwitchError::CannotPerformAction),
                                                         Fail(SwitchError::CannotPerformAction), 1},
                                         ActionLookupRow{"TurnsDownTwice", "RUN",
                                                         Fail(SwitchError::IllegalSwitch),
                                                         Fail(SwitchError::IllegalSwitch), 2},
                                         ActionLookupRow{"AbbreviatedOnce", "RU=x", Ok, Ok, 1}),
                         RowName{});

struct WholeNameRow {
    const char* Name;
    const char* Argument;
    SwitchStatus Status;
};

class MatchWholeNameTest : public LookupTest, public testing::WithParamInterface<WholeNameRow> {};

TEST_P(MatchWholeNameTest, AppliesTheRestOnlyAfterTheWholeName) {
    const WholeNameRow& row = GetParam();
    EXPECT_EQ(MatchWholeName(row.Argument, UtilityTable[0]), row.Status);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MatchWholeNameTest,
    testing::Values(
        WholeNameRow{"WholeNameAndValue", "IOBASE=340", Ok},
        WholeNameRow{"RestGoesToTheValue", "IOBASE=300", Fail(SwitchError::ValueNotInRange)},
        WholeNameRow{"Abbreviation", "IO=340", Fail(SwitchError::IllegalSwitch)},
        WholeNameRow{"NameRunsOn", "IOBASEX=340", Fail(SwitchError::IllegalSwitch)},
        WholeNameRow{"ArgumentShorterThanName", "IOBAS", Fail(SwitchError::IllegalSwitch)}),
    RowName{});

} // namespace
