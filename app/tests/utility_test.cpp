#include "app/switch_stage.h"
#include "app/utility.h"
#include "console/tests/console_fixture.h"
#include "switches/tokenizer.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

const std::string Banner = "\r\nKWSHIFT Utility V1.01 - Kelpwire adapter IOBASE relocation\r\n";

std::string Relocated(const char* base) {
    return std::string("\r\nThe Kelpwire adapter at IOBASE 0300h has been temporarily relocated "
                       "to\r\nIOBASE ") +
           base +
           "h.  You must now run KWCONFIG and select manual configuration\r\n"
           "to make a permanent change to the adapter IOBASE.\r\n";
}

const std::string HelpListing = "\r\nValid command line switches:\r\n"
                                "    IOBASE= One of the following choices:\r\n"
                                "       320 340 360 \r\n"
                                "    HELP\r\n"
                                "    ?\r\n"
                                "    @ Range 0 to 1000 byte file \r\n";

std::vector<std::string> Moves(const char* selectValue, const char* newBase) {
    return {"CLI", "OUT 0300 E1", std::string("OUT 0309 ") + selectValue,
            std::string("OUT ") + newBase + " 21", "STI"};
}

std::string Report(const char* message, const char* argument) {
    return std::string("\r\nERROR: \a") + message + " - " + argument + "\r\n";
}

class UtilityTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        PromptsEnabled = true;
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
        EXPECT_EQ(Fake().Events, Moves(row.Select, row.Port));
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

struct RunRow {
    const char* Case;
    const char* Tail;
    std::vector<std::pair<std::string, std::string>> Files;
    int ExitCode;
    std::string Output;
    std::string Error;
    std::vector<std::string> Events;
};

const RunRow RunRows[] = {
    {"NoSwitches", "", {}, 0, Banner + Relocated("0320"), "", Moves("09", "0320")},
    {"Iobase360", " /IOBASE=360", {}, 0, Banner + Relocated("0360"), "", Moves("0B", "0360")},
    {"AbbreviatedIobase", " /i:340", {}, 0, Banner + Relocated("0340"), "", Moves("0A", "0340")},
    {"HelpSlashQuestion", " /?", {}, 0, Banner + HelpListing, "", {}},
    {"HelpWord", " /HELP", {}, 0, Banner + HelpListing, "", {}},
    {"HelpAbbreviated", " /h", {}, 0, Banner + HelpListing, "", {}},
    {"HelpWithoutSwitchChar", " ?", {}, 0, Banner + HelpListing, "", {}},
    {"HelpWinsOverIobase", " /HELP /IOBASE=340", {}, 0, Banner + HelpListing, "", {}},
    {"ErrorAfterHelpShowsNoHelp", " /HELP /X", {}, 1, Banner, Report("Illegal switch", "X"), {}},
    {"IobaseOutOfRange",
     " /IOBASE=300",
     {},
     1,
     Banner,
     Report("Switch value not in range", "IOBASE=300") +
         "       Valid range is one of the following choices:\r\n       320 340 360 \r\n",
     {}},
    {"JunkAfterIobase", " /IOBASE=340 junk", {}, 1, Banner, Report("Illegal switch", "JUNK"), {}},
    {"IobaseWithoutValue",
     " /IOBASE",
     {},
     1,
     Banner,
     Report("Illegal character after switch name", "IOBASE"),
     {}},
    {"IndirectFileWithComments",
     " /@CMD.TXT",
     {{"CMD.TXT", "IOBASE=340 ; trailing comment\r\nHELP"}},
     0,
     Banner + HelpListing,
     "",
     {}},
    {"IndirectFileDropsTheRestOfTheLine",
     " /@CMD.TXT /HELP",
     {{"CMD.TXT", "; comment\r\n/IOBASE=360\r\n"}},
     0,
     Banner + Relocated("0360"),
     "",
     Moves("0B", "0360")},
    {"IndirectFileCutAtThousandBytes",
     " /@CMD.TXT",
     {{"CMD.TXT", "IOBASE=340" + std::string(990, ' ') + "/HELP"}},
     0,
     Banner + Relocated("0340"),
     "",
     Moves("0A", "0340")},
    {"MissingIndirectFile",
     " /@NONE.TXT",
     {},
     1,
     Banner,
     Report("Cannot open indirect file", "@NONE.TXT"),
     {}},
    {"LoopingIndirectFiles",
     " /@A.TXT",
     {{"A.TXT", "@B.TXT"}, {"B.TXT", "@A.TXT"}},
     1,
     Banner,
     Report("Cannot open indirect file", "@A.TXT"),
     {}},
};

class RunUtilityTest : public UtilityTest, public testing::WithParamInterface<RunRow> {};

TEST_P(RunUtilityTest, PrintsReportsAndMovesTheAdapterAsTheSwitchesSay) {
    const RunRow& row = GetParam();
    Fake().CommandTail = row.Tail;
    for (const auto& [name, content] : row.Files) {
        Fake().Files[name] = {content};
    }
    EXPECT_EQ(RunUntilTerminate(RunUtility), row.ExitCode);
    EXPECT_EQ(WrittenTo(1), row.Output);
    EXPECT_EQ(WrittenTo(2), row.Error);
    EXPECT_EQ(Fake().Events, row.Events);
    EXPECT_EQ(NormalHandle, 1);
}

std::string RunRowName(const testing::TestParamInfo<RunRow>& row) { return row.param.Case; }

INSTANTIATE_TEST_SUITE_P(Tails, RunUtilityTest, testing::ValuesIn(RunRows), RunRowName);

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
    EXPECT_EQ(WrittenTo(1), HelpListing);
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
    EXPECT_EQ(Fake().Teletype, HelpListing);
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
