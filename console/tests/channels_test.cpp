#include "console/tests/console_fixture.h"

namespace {

using ChannelsTest = ConsoleTest;

TEST_F(ChannelsTest, EmptyTextMakesNoCallOnAnyChannel) {
    for (const uint16_t channel : {uint16_t{1}, uint16_t{2}, TeletypeChannel}) {
        SCOPED_TRACE(channel);
        CurrentChannel = channel;
        WriteText("");
        EXPECT_TRUE(Fake().Writes.empty());
        EXPECT_TRUE(Fake().Teletype.empty());
    }
}

TEST_F(ChannelsTest, TextIsOneWriteOnTheCurrentChannel) {
    CurrentChannel = 7;
    WriteText("AB\r\n");
    ASSERT_EQ(Fake().Writes.size(), 1u);
    EXPECT_EQ(Fake().Writes[0].Handle, 7);
    EXPECT_EQ(Fake().Writes[0].Bytes, "AB\r\n");
}

TEST_F(ChannelsTest, WriteTextStaysOnTheErrorChannelAfterPrintErrorText) {
    PrintErrorText("E");
    EXPECT_EQ(CurrentChannel, 2);
    WriteText("F");
    EXPECT_EQ(WrittenTo(2), "EF");
    EXPECT_EQ(WrittenTo(1), "");
    PrintText("N");
    EXPECT_EQ(CurrentChannel, 1);
    WriteText("O");
    EXPECT_EQ(WrittenTo(1), "NO");
}

TEST_F(ChannelsTest, TeletypeChannelSendsCharacterByCharacterAndNoHandleWrite) {
    NormalHandle = TeletypeChannel;
    PrintText("Hi\r\n");
    PrintNewline();
    EXPECT_EQ(Fake().Teletype, "Hi\r\n\r\n");
    EXPECT_TRUE(Fake().Writes.empty());
    EXPECT_EQ(CurrentChannel, TeletypeChannel);
}

TEST_F(ChannelsTest, PrimitivesPickTheirChannelAndWriteTheirFixedTexts) {
    NormalHandle = 4;
    ErrorHandle = 5;
    PrintNewline();
    PrintErrorPrefix();
    PrintErrorIndent();
    ReportErrorText("Oops");
    EXPECT_EQ(WrittenTo(4), "\r\n");
    EXPECT_EQ(WrittenTo(5), "\r\nERROR: \a"
                            "       "
                            "\r\nERROR: \aOops");
    EXPECT_EQ(CurrentChannel, 5);
    EXPECT_EQ(NormalHandle, 4);
    EXPECT_EQ(ErrorHandle, 5);
}

} // namespace
