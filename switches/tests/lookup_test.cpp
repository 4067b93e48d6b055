#include "switches/lookup.h"

#include "switches/tests/switch_test_support.h"

#include <string>

namespace {

// Targets of the number and shadow tables; SetUp zeroes them all.
struct LookupTargets {
    uint16_t Num;
    uint16_t Number;
    char FileArea[9];
    uint8_t Fast;
    uint8_t Alpha;
    uint8_t Alpine;
} Targets;

constexpr SwitchEntry NumberTable[] = {
    {SwitchKind::Decimal | Word, {&Targets.Num}, {{0, 0}}, "NUM"},
    {SwitchKind::Decimal | Word, {&Targets.Number}, {{0, 0}}, "NUMBER"},
    EndOfTable,
};
static_assert(IsWellFormedTable(NumberTable));

// A ByteFile name takes any character after it, so F shadows FAST.
constexpr SwitchEntry ShadowTable[] = {
    {SwitchKind::ByteFile | 0, {Targets.FileArea}, {{0, 8}}, "F"},
    {SwitchKind::Flag | 0, {&Targets.Fast}, {{0, 0}}, "FAST"},
    {SwitchKind::Flag | 0, {&Targets.Alpha}, {{0, 0}}, "ALPHA"},
    {SwitchKind::Flag | Hidden, {&Targets.Alpine}, {{0, 0}}, "ALPINE"},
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
        Targets = {};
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
        LookupRow{"WholeName", UtilityLikeTable, "IOBASE=340", Ok, "IOBASE", &UtilityLike.Base,
                  "\x40\x03"},
        LookupRow{"WholeNameColon", UtilityLikeTable, "IOBASE:340", Ok, "IOBASE", &UtilityLike.Base,
                  "\x40\x03"},
        LookupRow{"Abbreviation", UtilityLikeTable, "IO=340", Ok, "IOBASE", &UtilityLike.Base,
                  "\x40\x03"},
        LookupRow{"OneLetter", UtilityLikeTable, "I=340", Ok, "IOBASE", &UtilityLike.Base,
                  "\x40\x03"},
        LookupRow{"AbbreviationColon", UtilityLikeTable, "IOBAS:360", Ok, "IOBASE",
                  &UtilityLike.Base, "\x60\x03"},
        LookupRow{"AbbreviationOutOfRange", UtilityLikeTable, "IO=300",
                  Fail(SwitchError::ValueNotInRange), "IOBASE", &UtilityLike.Base, Zero16},
        LookupRow{"NameWithoutValue", UtilityLikeTable, "IOBASE",
                  Fail(SwitchError::IllegalCharAfterName), "IOBASE", &UtilityLike.Base, Zero16},
        LookupRow{"Help", UtilityLikeTable, "HELP", Ok, "HELP", &UtilityLike.Help, "\x01"},
        LookupRow{"HelpOneLetter", UtilityLikeTable, "H", Ok, "HELP", &UtilityLike.Help, "\x01"},
        LookupRow{"HelpTwoLetters", UtilityLikeTable, "HE", Ok, "HELP", &UtilityLike.Help, "\x01"},
        LookupRow{"QuestionMark", UtilityLikeTable, "?", Ok, "?", &UtilityLike.Help, "\x01"},
        LookupRow{"LongerThanAName", UtilityLikeTable, "HELPX", Fail(SwitchError::IllegalSwitch),
                  nullptr, &UtilityLike.Help, std::string(1, '\0')},
        LookupRow{"Unknown", UtilityLikeTable, "X", Fail(SwitchError::IllegalSwitch), nullptr,
                  nullptr, ""},
        LookupRow{"FlagWithValue", UtilityLikeTable, "HELP=1", Fail(SwitchError::IllegalSwitch),
                  "HELP", &UtilityLike.Help, std::string(1, '\0')},
        LookupRow{"EmptyNamePart", UtilityLikeTable, "=340", Fail(SwitchError::IllegalSwitch),
                  nullptr, &UtilityLike.Base, Zero16},
        LookupRow{"EmptyArgument", UtilityLikeTable, "", Fail(SwitchError::IllegalSwitch), nullptr,
                  nullptr, ""},
        LookupRow{"FileRightAfterName", UtilityLikeTable, "@CMD.TXT", Ok, "@",
                  UtilityLike.IndirectText, std::string("HELP\0", 5)},
        LookupRow{"FileAfterMark", UtilityLikeTable, "@=CMD.TXT", Ok, "@", UtilityLike.IndirectText,
                  std::string("HELP\0", 5)},
        LookupRow{"FileMissing", UtilityLikeTable, "@NONE.TXT",
                  Fail(SwitchError::CannotOpenIndirectFile), "@", nullptr, ""},
        LookupRow{"FileNameMissing", UtilityLikeTable, "@", Fail(SwitchError::IllegalCharAfterName),
                  "@", nullptr, ""}),
    RowName{});

INSTANTIATE_TEST_SUITE_P(
    NumAndNumber, LookupSwitchTest,
    testing::Values(LookupRow{"CommonPrefixIsAmbiguous", NumberTable, "NU=5",
                              Fail(SwitchError::Ambiguous), nullptr, &Targets.Num, Zero16},
                    LookupRow{"ShortNameWhole", NumberTable, "NUM=5", Ok, "NUM", &Targets.Num,
                              std::string("\x05\x00", 2)},
                    LookupRow{"LongNameNotTakenByTheShort", NumberTable, "NUMBER=9", Ok, "NUMBER",
                              &Targets.Number, std::string("\x09\x00", 2)},
                    LookupRow{"LongNameAbbreviated", NumberTable, "NUMB=7", Ok, "NUMBER",
                              &Targets.Number, std::string("\x07\x00", 2)},
                    LookupRow{"AbbreviationWithoutValue", NumberTable, "NUMB",
                              Fail(SwitchError::IllegalCharAfterName), "NUMBER", nullptr, ""},
                    // A failure other than IllegalSwitch ends pass 1 at once.
                    LookupRow{"ShortNameWithoutValue", NumberTable, "NUM",
                              Fail(SwitchError::IllegalCharAfterName), "NUM", nullptr, ""},
                    LookupRow{"ShortNameBadValue", NumberTable, "NUM=X",
                              Fail(SwitchError::IllegalDigit), "NUM", &Targets.Number, Zero16},
                    LookupRow{"LongerThanBoth", NumberTable, "NUMBERS=1",
                              Fail(SwitchError::IllegalSwitch), nullptr, &Targets.Number, Zero16}),
    RowName{});

INSTANTIATE_TEST_SUITE_P(
    ShadowAndHidden, LookupSwitchTest,
    testing::Values(LookupRow{"FileBeforeFlagTakesIt", ShadowTable, "FAST", Ok, "F",
                              Targets.FileArea, std::string("x\0", 2)},
                    LookupRow{"FileBeforeFlagMissing", ShadowTable, "FASTER",
                              Fail(SwitchError::CannotOpenIndirectFile), "F", &Targets.Fast,
                              std::string(1, '\0')},
                    LookupRow{"HiddenEntryCounts", ShadowTable, "ALP", Fail(SwitchError::Ambiguous),
                              nullptr, &Targets.Alpha, std::string(1, '\0')},
                    LookupRow{"HiddenEntryMatched", ShadowTable, "ALPI", Ok, "ALPINE",
                              &Targets.Alpine, "\x01"},
                    LookupRow{"EmptyTable", EmptyTable, "X", Fail(SwitchError::IllegalSwitch),
                              nullptr, nullptr, ""}),
    RowName{});

// An action that turns the argument down is asked again by pass 2.
uint8_t Other;

constexpr SwitchEntry ActionTable[] = {
    {SwitchKind::Action | 0, {.Action = RecordFakeAction}, {{0, 0}}, "RUN"},
    {SwitchKind::Flag | 0, {&Other}, {{0, 0}}, "OTHER"},
    EndOfTable,
};
static_assert(IsWellFormedTable(ActionTable));

class ActionLookupTest : public SwitchRowFixture<ActionRow> {};

TEST_P(ActionLookupTest, CallsTheRoutineOncePerPassThatReachesIt) {
    const ActionRow& row = GetParam();
    FakeAction.Result = row.Result;
    const LookupResult result = LookupSwitch(row.Text, ActionTable);
    EXPECT_EQ(result.Status, row.Status);
    EXPECT_EQ(result.Entry, &ActionTable[0]);
    ExpectFakeActionCalls(row, ActionTable[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ActionLookupTest,
    testing::Values(ActionRow{"Succeeds", "RUN", Ok, Ok, 1, ""},
                    ActionRow{"FailsAndStops", "RUN=x", Fail(SwitchError::CannotPerformAction),
                              Fail(SwitchError::CannotPerformAction), 1, "x"},
                    ActionRow{"TurnsDownTwice", "RUN", Fail(SwitchError::IllegalSwitch),
                              Fail(SwitchError::IllegalSwitch), 2, ""},
                    ActionRow{"AbbreviatedOnce", "RU=x", Ok, Ok, 1, "x"}),
    RowName{});

struct WholeNameRow {
    const char* Name;
    const char* Argument;
    SwitchStatus Status;
};

class MatchWholeNameTest : public LookupTest, public testing::WithParamInterface<WholeNameRow> {};

TEST_P(MatchWholeNameTest, AppliesTheRestOnlyAfterTheWholeName) {
    const WholeNameRow& row = GetParam();
    EXPECT_EQ(MatchWholeName(row.Argument, UtilityLikeTable[0]), row.Status);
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
