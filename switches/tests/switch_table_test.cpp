#include "switches/switch_table.h"

#include "switches/tests/switch_test_support.h"

#include <string>

namespace {

struct ErrorTextRow {
    const char* Name;
    uint8_t Code;
    bool Found;
    std::string Text;
};

class ErrorTextTest : public testing::TestWithParam<ErrorTextRow> {};

TEST_P(ErrorTextTest, GivesTheTextOfTheCode) {
    const ErrorTextRow& row = GetParam();
    const ErrorTextResult result = ErrorText(static_cast<SwitchError>(row.Code));
    EXPECT_EQ(result.Found, row.Found);
    ASSERT_NE(result.Text, nullptr);
    EXPECT_EQ(std::string(result.Text), row.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTextTest,
    testing::Values(ErrorTextRow{"IllegalSwitch", 0, true, "Illegal switch"},
                    ErrorTextRow{"IllegalCharAfterName", 1, true,
                                 "Illegal character after switch name"},
                    ErrorTextRow{"ValueNotInRange", 2, true, "Switch value not in range"},
                    ErrorTextRow{"IllegalDigit", 3, true, "Illegal digit in switch value"},
                    ErrorTextRow{"BadEntryKind", 4, true, "Internal switch entry type is bad"},
                    ErrorTextRow{"CannotOpenIndirectFile", 5, true, "Cannot open indirect file"},
                    ErrorTextRow{"CannotPerformAction", 6, true, "Cannot perform special action"},
                    ErrorTextRow{"Ambiguous", 7, true, "Switch is ambiguous"},
                    ErrorTextRow{"CannotRead", 8, true, "Cannot read"},
                    ErrorTextRow{"TooManyIndirectFiles", 9, true, "Too many nested indirect files"},
                    ErrorTextRow{"FirstUnknownCode", 10, false, ""},
                    ErrorTextRow{"LargestCode", 255, false, ""}),
    RowName{});

struct EntryKindRow {
    const char* Name;
    uint8_t Attributes;
    SwitchKind Kind;
    uint8_t Width;
};

class EntryKindTest : public testing::TestWithParam<EntryKindRow> {};

TEST_P(EntryKindTest, SplitsKindAndWidthFromTheFlags) {
    const EntryKindRow& row = GetParam();
    const SwitchEntry entry{row.Attributes, {nullptr}, {{0, 0}}, "X"};
    EXPECT_EQ(EntryKind(entry).Kind, row.Kind);
    EXPECT_EQ(EntryKind(entry).Width, row.Width);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, EntryKindTest,
    testing::Values(EntryKindRow{"ChoiceWord", 0x16, SwitchKind::Choice, 0x10},
                    EntryKindRow{"IndirectRangedByteFile", 0x95, SwitchKind::ByteFile, 0x10},
                    EntryKindRow{"HiddenFlag", 0x41, SwitchKind::Flag, 0x00},
                    EntryKindRow{"Width20", 0xA3, SwitchKind::Decimal, 0x20},
                    EntryKindRow{"Width30AllFlags", 0xF2, SwitchKind::Hex, 0x30},
                    EntryKindRow{"InvalidKindZero", 0x40, static_cast<SwitchKind>(0), 0x00},
                    EntryKindRow{"InvalidKindFifteen", 0xFF, static_cast<SwitchKind>(15), 0x30}),
    RowName{});

// Tables are data checked by the compiler.
uint16_t Word16;
uint8_t Byte8;

constexpr ChoiceList TwoChoices[] = {{1, "ONE"}, {2, "TWO"}, {0, ""}};

constexpr SwitchEntry GoodTable[] = {
    {SwitchKind::Decimal | Word | Ranged, {&Word16}, {{10, 500}}, "NUM"},
    {SwitchKind::Choice | 0, {&Byte8}, {.Choices = TwoChoices}, "PICK"},
    {SwitchKind::Flag | Hidden, {&Byte8}, {{0, 0}}, "?"},
    EndOfTable,
};
static_assert(IsWellFormedTable(GoodTable));

constexpr SwitchEntry OnlyEnd[] = {EndOfTable};
static_assert(IsWellFormedTable(OnlyEnd));

constexpr SwitchEntry LowercaseName[] = {
    {SwitchKind::Flag | 0, {&Byte8}, {{0, 0}}, "Help"},
    EndOfTable,
};
static_assert(!IsWellFormedTable(LowercaseName));

constexpr SwitchEntry LimitsReversed[] = {
    {SwitchKind::Hex | Ranged, {&Byte8}, {{0xF0, 0x10}}, "HB"},
    EndOfTable,
};
static_assert(!IsWellFormedTable(LimitsReversed));

// Reversed limits mean nothing without Ranged.
constexpr SwitchEntry UnrangedReversed[] = {
    {SwitchKind::Hex | 0, {&Byte8}, {{0xF0, 0x10}}, "HB"},
    EndOfTable,
};
static_assert(IsWellFormedTable(UnrangedReversed));

constexpr SwitchEntry NoEndMarker[] = {
    {SwitchKind::Flag | 0, {&Byte8}, {{0, 0}}, "HELP"},
};
static_assert(!IsWellFormedTable(NoEndMarker));

constexpr SwitchEntry EmptyName[] = {
    {SwitchKind::Flag | 0, {&Byte8}, {{0, 0}}, ""},
    EndOfTable,
};
static_assert(!IsWellFormedTable(EmptyName));

} // namespace
