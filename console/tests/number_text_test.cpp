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

} // namespace
