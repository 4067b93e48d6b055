#include "app/switch_stage.h"
#include "app/utility.h"
#include "switches/tests/switch_test_support.h"
#include "switches/tokenizer.h"
#include "tests/e2e/switch_row_table.h"
#include "tests/expected_texts.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

class UtilityTest : public SwitchConsoleTest {
  protected:
    void SetUp() override {
        SwitchConsoleTest::SetUp();
        AdapterBase = 0x0320;
        HelpRequested = 0;
        memset(IndirectArea, 0, sizeof IndirectArea);
    }
};

TEST_F(UtilityTest, RelocateAdapterWritesThreeRegistersInsideTheInterruptMask) {
    const struct {
        uint16_t Base;
        const char* Select;
        const char* Port;
    } cases[] = {{0x0300, "08", "0300"},
                 {0x0320, "09", "0320"},
                 {0x0340, "0A", "0340"},
                 {0x0360, "0B", "0360"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Port);
        Fake().Events.clear();
        RelocateAdapter(row.Base);
        EXPECT_EQ(Fake().Events, InsideInterruptMask(PortWrites(row.Select, row.Port)));
    }
}

TEST_F(UtilityTest, PutHexWordWritesFourDigitsAndNoTerminator) {
    const struct {
        uint16_t Value;
        const char* Digits;
    } cases[] = {{0x0300, "0300"}, {0x0320, "0320"}, {0x0340, "0340"},
                 {0x0360, "0360"}, {0xABCD, "ABCD"}, {0x0000, "0000"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Digits);
        char buffer[6] = "#####";
        PutHexWord(row.Value, buffer);
        EXPECT_EQ(std::string(buffer), std::string(row.Digits) + "#");
    }
}

// What the fake platform can give a row: a tail and files. Rows that need
// standard input, odd handles or a resident helper run end to end only.
bool FakePlatformCanRun(const E2eCase& row) {
    for (const E2eFile& file : row.Files) {
        if (file.Kind != E2eFileKind::File) {
            return false;
        }
    }
    return !row.HasInput && !row.LoadUppercaseTsr && !row.FileSizeLimitZero &&
           row.StandardInput == E2eStream::File && row.StandardOutput == E2eStream::File &&
           row.StandardError == E2eStream::File;
}

class RunUtilityTest : public UtilityTest, public testing::WithParamInterface<E2eCase> {};

TEST_P(RunUtilityTest, PrintsReportsAndMovesTheAdapterAsTheSwitchesSay) {
    const E2eCase& row = GetParam();
    ASSERT_TRUE(FakePlatformCanRun(row));
    Fake().CommandTail = row.Tail;
    for (const E2eFile& file : row.Files) {
        Fake().Files[file.Name] = {file.Content};
    }
    EXPECT_EQ(RunUntilTerminate(RunUtility), row.ExpectedExitCode);
    EXPECT_EQ(WrittenTo(1), row.ExpectedOutput);
    EXPECT_EQ(WrittenTo(2), row.ExpectedError);
    EXPECT_EQ(Fake().Events, InsideInterruptMask(row.ExpectedPorts));
    EXPECT_EQ(NormalHandle, 1);
}

// The end-to-end tests run the same table on the host binary and in DOSBox.
INSTANTIATE_TEST_SUITE_P(Switches, RunUtilityTest, testing::ValuesIn(SwitchRows), RowName());

// The system stops the run at one write (Abort at a disk error, Ctrl-C):
// once the three port writes are done the run has succeeded, before them
// it has failed. The banner is the first write, the relocation message the
// last; a prompt text or an error report comes between.
TEST_F(UtilityTest, AStopEndsWithCodeZeroOnlyOnceTheAdapterHasMoved) {
    const struct {
        const char* Name;
        const char* Tail;
        int StopAtWrite;
        int ExitCode;
        std::vector<std::string> Ports;
        std::string Output; // what reached standard output before the stop
    } cases[] = {
        {"RelocationMessage", " /IOBASE=340", 1, 0, MoveTo340, BannerText},
        {"RelocationMessageWithoutSwitches", "", 1, 0, MoveTo320, BannerText},
        {"Banner", " /IOBASE=340", 0, 1, {}, ""},
        {"PromptText", " /IOBASE=360 ?'Switch: '", 1, 1, {}, BannerText},
        {"ErrorReport", " /IOBASE=340 /X", 1, 1, {}, BannerText},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        ResetFake();
        SetUp();
        Fake().CommandTail = row.Tail;
        Fake().StopAtWrite = row.StopAtWrite;
        EXPECT_EQ(RunUntilTerminate(RunUtility), row.ExitCode);
        EXPECT_EQ(WrittenTo(1), row.Output);
        EXPECT_EQ(Fake().Events, InsideInterruptMask(row.Ports));
    }
}

TEST_F(UtilityTest, SwitchStageReturnsWithTheChosenBaseAndTheNormalHandleBack) {
    Fake().CommandTail = " /IOBASE=340 /IOBASE=360";
    EXPECT_EQ(RunUntilTerminate(RunSwitchStage), -1);
    EXPECT_EQ(AdapterBase, 0x0360);
    EXPECT_EQ(NormalHandle, 1);
    EXPECT_TRUE(Fake().Writes.empty());
    EXPECT_TRUE(Fake().Events.empty());
}

TEST_F(UtilityTest, SwitchStageStopsAtTheFirstEmptyArgument) {
    Fake().CommandTail = " /HELP,,/IOBASE=340";
    EXPECT_EQ(RunUntilTerminate(RunSwitchStage), 0);
    EXPECT_EQ(AdapterBase, 0x0320);
    EXPECT_EQ(WrittenTo(1), HelpText);
}

TEST_F(UtilityTest, SwitchStageEndsWithCodeOneAndTheNormalHandleBackAfterAnError) {
    NormalHandle = 4;
    Fake().CommandTail = " /IOBASE=340 /X";
    EXPECT_EQ(RunUntilTerminate(RunSwitchStage), 1);
    EXPECT_EQ(NormalHandle, 4);
    EXPECT_EQ(AdapterBase, 0x0340);
    EXPECT_EQ(WrittenTo(4), "");
}

TEST_F(UtilityTest, HelpListingGoesToTheNormalChannelOnceTheParseIsOver) {
    NormalHandle = TeletypeChannel;
    Fake().CommandTail = " /?";
    EXPECT_EQ(RunUntilTerminate(RunSwitchStage), 0);
    EXPECT_EQ(Fake().Teletype, HelpText);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(UtilityTest, IndirectAreaHoldsAThousandBytesAndTheirNul) {
    IndirectArea[IndirectCapacity] = '#';
    Fake().CommandTail = " /@BIG.TXT";
    Fake().Files["BIG.TXT"] = {std::string(1200, ' ')};
    EXPECT_EQ(RunUntilTerminate(RunSwitchStage), -1);
    EXPECT_EQ(IndirectArea[IndirectCapacity], '\0');
    EXPECT_EQ(std::string(IndirectArea), std::string(1000, ' '));
}

} // namespace
