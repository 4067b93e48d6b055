#include "switches/help.h"

#include "console/tests/console_fixture.h"

namespace {

constexpr ChoiceList TwoChoices[] = {{0x0320, "320"}, {0x0340, "340"}, {0, ""}};

constexpr SwitchEntry Entry(uint8_t attributes, uint16_t minimum, uint16_t maximum,
                            const char* name) {
    return {attributes, {nullptr}, {{minimum, maximum}}, name};
}

constexpr SwitchEntry ChoiceEntry(uint8_t attributes, const char* name) {
    return {attributes, {nullptr}, {.Choices = TwoChoices}, name};
}

struct HelpRow {
    const char* Name;
    SwitchEntry Switch;
    const char* Lines;
};

const HelpRow HelpRows[] = {
    {"HexByteRanged", Entry(SwitchKind::Hex | Ranged, 0x10, 0xF0, "HB"),
     "    HB= Range 10 to F0 hex \r\n"},
    {"HexWordRanged", Entry(SwitchKind::Hex | Word | Ranged, 0x10, 0xF000, "HW"),
     "    HW= Range 0010 to F000 hex \r\n"},
    {"HexWidth20ShowsFourDigits", Entry(SwitchKind::Hex | 0x20 | Ranged, 0x1, 0xF, "H2"),
     "    H2= Range 0001 to 000F hex \r\n"},
    {"HexUnranged", Entry(SwitchKind::Hex | Word, 0, 0, "HX"), "    HX= hex \r\n"},
    {"DecimalWordRanged", Entry(SwitchKind::Decimal | Word | Ranged, 10, 500, "NUM"),
     "    NUM= Range 10 to 500 decimal \r\n"},
    {"DecimalUnranged", Entry(SwitchKind::Decimal | Word, 7, 9, "NEG"), "    NEG= decimal \r\n"},
    {"StringRanged", Entry(SwitchKind::String | Ranged, 0, 8, "NAME"),
     "    NAME= Range 0 to 8 character string \r\n"},
    {"StringUnranged", Entry(SwitchKind::String | 0, 0, 8, "S"), "    S= character string \r\n"},
    {"Flag", Entry(SwitchKind::Flag | 0, 0, 0, "HELP"), "    HELP\r\n"},
    {"RangedFlagShowsNoLimits", Entry(SwitchKind::Flag | Ranged, 1, 2, "F"), "    F\r\n"},
    {"IndirectByteFileRanged", Entry(SwitchKind::ByteFile | Indirect | Ranged, 0, 1000, "@"),
     "    @ Range 0 to 1000 byte file \r\n"},
    {"ByteFileUnranged", Entry(SwitchKind::ByteFile | 0, 0, 80, "BF"), "    BF byte file \r\n"},
    {"Action", Entry(SwitchKind::Action | 0, 0, 0, "ACT"), "    ACT= Performs special action\r\n"},
    {"Choice", ChoiceEntry(SwitchKind::Choice | Word, "C"),
     "    C= One of the following choices:\r\n       320 340 \r\n"},
    {"InvalidKind0WordRangedShowsHex", Entry(Word | Ranged, 0x10, 0x20, "K0"),
     "    K0= Range 0010 to 0020 byte file \r\n"},
    {"InvalidKind8ByteRangedShowsHex", Entry(0x08 | Ranged, 0x10, 0x20, "K8"),
     "    K8= Range 10 to 20 byte file \r\n"},
    {"InvalidKind15Unranged", Entry(0x0F, 0, 0, "KF"), "    KF= byte file \r\n"},
    {"HiddenDecimal", Entry(SwitchKind::Decimal | Hidden | Ranged, 1, 2, "SECRET"), ""},
    {"HiddenChoice", ChoiceEntry(SwitchKind::Choice | Hidden, "SC"), ""},
};

class HelpEntryTest : public ConsoleTest, public testing::WithParamInterface<HelpRow> {};

TEST_P(HelpEntryTest, ListsTheEntryOnTheNormalChannel) {
    ShowSwitchEntry(GetParam().Switch);
    EXPECT_EQ(WrittenTo(1), GetParam().Lines);
    EXPECT_EQ(WrittenTo(2), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, HelpEntryTest, testing::ValuesIn(HelpRows), RowName());

using HelpListingTest = ConsoleTest;

TEST_F(HelpListingTest, ListsVisibleEntriesInTableOrderAndSkipsHiddenOnes) {
    const SwitchEntry table[] = {
        Entry(SwitchKind::Flag | 0, 0, 0, "B"),
        Entry(SwitchKind::Flag | Hidden, 0, 0, "HID"),
        Entry(SwitchKind::Decimal | Ranged, 1, 9, "A"),
        EndOfTable,
        Entry(SwitchKind::Flag | 0, 0, 0, "AFTEREND"),
    };
    ShowSwitchHelp(table);
    EXPECT_EQ(WrittenTo(1), "    B\r\n    A= Range 1 to 9 decimal \r\n");
}

TEST_F(HelpListingTest, TableOfOnlyHiddenEntriesPrintsNothing) {
    const SwitchEntry table[] = {
        Entry(SwitchKind::Flag | Hidden, 0, 0, "X"),
        ChoiceEntry(SwitchKind::Choice | Hidden, "Y"),
        EndOfTable,
    };
    ShowSwitchHelp(table);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(HelpListingTest, EmptyTablePrintsNothing) {
    const SwitchEntry table[] = {EndOfTable};
    ShowSwitchHelp(table);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(HelpListingTest, FollowsTheNormalChannelWhereverItPoints) {
    NormalHandle = TeletypeChannel;
    ShowSwitchEntry(ChoiceEntry(SwitchKind::Choice | Word, "C"));
    EXPECT_EQ(Fake().Teletype, "    C= One of the following choices:\r\n       320 340 \r\n");
    EXPECT_TRUE(Fake().Writes.empty());
}

} // namespace
