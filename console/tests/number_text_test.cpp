#include "console/number_text.h"
#include "console/tests/console_fixture.h"

#include <string.h>

namespace {

using NumberTextTest = ConsoleTest;

// Formats into a buffer filled with '#', so a stray byte past the end shows.
template <typename Value>
std::string Formatted(char* (*format)(Value, char*), Value value, size_t expectedLength) {
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    const char* end = format(value, buffer);
    EXPECT_EQ(static_cast<size_t>(end - buffer), expectedLength);
    EXPECT_EQ(buffer[expectedLength], '#') << "wrote past the digits";
    return std::string(buffer, expectedLength);
}

TEST_F(NumberTextTest, FormatDecimalHasNoLeadingZerosAndNoTerminator) {
    const struct {
        uint32_t Value;
        const char* Text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {10, "10"},
                 {1000, "1000"},
                 {65535, "65535"},
                 {65536, "65536"},
                 {4294967295u, "4294967295"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(Formatted(FormatDecimal, row.Value, strlen(row.Text)), row.Text);
    }
}

TEST_F(NumberTextTest, FormatHexGivesFixedWidthUppercaseDigits) {
    EXPECT_EQ(Formatted(FormatHexByte, uint8_t{0x0A}, 2), "0A");
    EXPECT_EQ(Formatted(FormatHexByte, uint8_t{0x00}, 2), "00");
    EXPECT_EQ(Formatted(FormatHexByte, uint8_t{0xF0}, 2), "F0");
    EXPECT_EQ(Formatted(FormatHexWord, uint16_t{0x000A}, 4), "000A");
    EXPECT_EQ(Formatted(FormatHexWord, uint16_t{0xABCD}, 4), "ABCD");
    EXPECT_EQ(Formatted(FormatHexWord, uint16_t{0x9F01}, 4), "9F01");
}

TEST_F(NumberTextTest, PrintDecimalWritesTheDigitsOnTheNormalChannel) {
    PrintDecimal(0);
    PrintDecimal(65535);
    PrintDecimal32(4294967295u);
    PrintDecimal32(0);
    EXPECT_EQ(WritesTo(1), (std::vector<std::string>{"0", "65535", "4294967295", "0"}));
}

TEST_F(NumberTextTest, PrintDecimalFollowsARedirectedNormalHandle) {
    NormalHandle = 2;
    PrintDecimal(500);
    EXPECT_EQ(WrittenTo(2), "500");
    EXPECT_EQ(WrittenTo(1), "");
}

TEST_F(NumberTextTest, PrintHexValueWidthZeroIsTwoDigitsAnyOtherWidthFour) {
    const struct {
        uint16_t Value;
        uint8_t Width;
        const char* Text;
    } cases[] = {{0x0A, 0x00, "0A"},   {0x0A, 0x10, "000A"}, {0x0A, 0x20, "000A"},
                 {0x0A, 0x30, "000A"}, {0x1234, 0x00, "34"}, {0xFFFF, 0x10, "FFFF"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        Fake().Writes.clear();
        PrintHexValue(row.Value, row.Width);
        EXPECT_EQ(WritesTo(1), std::vector<std::string>{row.Text});
    }
}

// A choice list built at run time; names are kept alive by the object.
class TestChoices {
  public:
    explicit TestChoices(std::vector<std::string> names) : Names(std::move(names)) {
        for (size_t i = 0; i < Names.size(); ++i) {
            List.push_back({static_cast<uint16_t>(i), Names[i].c_str()});
        }
        List.push_back({0, ""});
        Entry = {static_cast<uint8_t>(SwitchKind::Choice), {nullptr}, {}, "C"};
        Entry.Limits.Choices = List.data();
    }
    const SwitchEntry& ChoiceEntry() const { return Entry; }

  private:
    std::vector<std::string> Names;
    std::vector<ChoiceList> List;
    SwitchEntry Entry;
};

constexpr const char* LineStart = "\r\n       ";

TEST_F(NumberTextTest, ShowChoicesPrintsTheIobaseListOnOneIndentedLine) {
    const TestChoices choices({"320", "340", "360"});
    ShowChoices(choices.ChoiceEntry());
    EXPECT_EQ(WritesTo(1), (std::vector<std::string>{"\r\n", "       ", "320 340 360 "}));
    EXPECT_TRUE(WritesTo(2).empty());
}

TEST_F(NumberTextTest, ShowChoicesWrapsOnceTheLineReachesFiftyEightCharacters) {
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i) {
        names.push_back((i < 10 ? "CHOICE0" : "CHOICE") + std::to_string(i));
    }
    const TestChoices choices(names);
    ShowChoices(choices.ChoiceEntry());
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        if (i % 7 == 0) {
            expected += LineStart;
        }
        expected += names[static_cast<size_t>(i)] + " ";
    }
    EXPECT_EQ(WrittenTo(1), expected);
    const std::vector<std::string> writes = WritesTo(1);
    ASSERT_EQ(writes.size(), 9u);
    EXPECT_EQ(writes[2].size(), 63u);
    EXPECT_EQ(writes[5].size(), 63u);
    EXPECT_EQ(writes[8].size(), 54u);
}

TEST_F(NumberTextTest, ShowChoicesOfAnEmptyListPrintsOnlyTheLineStart) {
    const TestChoices choices({});
    ShowChoices(choices.ChoiceEntry());
    EXPECT_EQ(WritesTo(1), (std::vector<std::string>{"\r\n", "       "}));
}

TEST_F(NumberTextTest, ShowChoicesFollowsTheNormalChannelForTheIndentToo) {
    NormalHandle = 2;
    const TestChoices choices({"A"});
    ShowChoices(choices.ChoiceEntry());
    EXPECT_EQ(WrittenTo(2), std::string(LineStart) + "A ");
    EXPECT_EQ(WritesTo(2).size(), 3u);
    EXPECT_TRUE(WrittenTo(1).empty());
}

TEST_F(NumberTextTest, ShowChoicesFitsTheLongestAssumedNameAfterFiftySevenCharacters) {
    // Three names of 18 characters and their blanks make 57; a 197-character
    // name and its blank then fill the line to 255, one short of the area.
    const std::string longest(197, 'L');
    const TestChoices choices(
        {std::string(18, 'A'), std::string(18, 'B'), std::string(18, 'C'), longest, "Z"});
    ShowChoices(choices.ChoiceEntry());
    const std::string firstLine = std::string(18, 'A') + " " + std::string(18, 'B') + " " +
                                  std::string(18, 'C') + " " + longest + " ";
    EXPECT_EQ(WritesTo(1),
              (std::vector<std::string>{"\r\n", "       ", firstLine, "\r\n", "       ", "Z "}));
}

TEST_F(NumberTextTest, ShowChoicesPrintsAnOverlongNameWholeWithoutOverrunningTheArea) {
    const std::string overlong(600, 'X');
    memset(ChoiceTextArea, 0, sizeof ChoiceTextArea);
    const TestChoices choices({"AB", overlong, "CD", "EF"});
    ShowChoices(choices.ChoiceEntry());
    EXPECT_EQ(WrittenTo(1), std::string(LineStart) + "AB " + overlong + " " + LineStart + "CD EF ");
    for (const std::string& write : WritesTo(1)) {
        EXPECT_LT(write.size(), size_t{ChoiceAreaSize});
    }
}

} // namespace
