#include "switches/parse.h"

#include "platform/services.h"
#include "switches/tests/switch_test_support.h"
#include "switches/tokenizer.h"
#include "tests/expected_texts.h"

#include <string.h>

#include <string>

namespace {

uint16_t Num;
uint8_t HexByte;
uint16_t HexWord;
uint16_t Neg;
uint16_t Picked;
uint8_t FlagSet;
char IndirectText[101];
char DataFile[51];
char Width30File[51];

constexpr ChoiceList BaseChoices[] = {{0x0320, "320"}, {0x0340, "340"}, {0, ""}};

constexpr SwitchEntry TestSwitches[] = {
    {SwitchKind::Decimal | Word | Ranged, {&Num}, {{10, 500}}, "NUM"},
    {SwitchKind::Hex | Ranged, {&HexByte}, {{0x10, 0xF0}}, "HB"},
    {SwitchKind::Hex | Word | Ranged, {&HexWord}, {{0x0100, 0x0FFF}}, "HW"},
    {SwitchKind::Decimal | Word, {&Neg}, {{0, 0}}, "NEG"},
    {SwitchKind::Choice | Word, {&Picked}, {.Choices = BaseChoices}, "C"},
    {SwitchKind::Flag | 0, {&FlagSet}, {{0, 0}}, "FLAG"},
    {SwitchKind::Action | 0, {.Action = RecordFakeAction}, {{0, 0}}, "ACT"},
    {0x08, {&Num}, {{0, 0}}, "BAD"},
    {SwitchKind::ByteFile | Indirect | Ranged, {IndirectText}, {{0, 100}}, "@"},
    {SwitchKind::ByteFile | 0, {DataFile}, {{0, 50}}, "BF"},
    {SwitchKind::ByteFile | 0x30, {Width30File}, {{0, 50}}, "WF"},
    EndOfTable,
};

static_assert(IsWellFormedTable(TestSwitches));

class ParseTest : public SwitchConsoleTest {
  protected:
    void SetUp() override {
        SwitchConsoleTest::SetUp();
        Num = HexWord = Neg = Picked = 0;
        HexByte = FlagSet = 0;
        memset(IndirectText, 0, sizeof IndirectText);
        memset(DataFile, 0, sizeof DataFile);
        memset(Width30File, 0, sizeof Width30File);
    }

    static bool Parse(const std::string& tail, uint16_t skipCount = 0) {
        Fake().CommandTail = tail;
        return ParseSwitches(TestSwitches, skipCount);
    }

    static void AddFile(const std::string& name, const std::string& content) {
        Fake().Files[name] = {content};
    }
};

std::string RangeReport(const char* argument, const std::string& range) {
    return ErrorReport("Switch value not in range", argument) + "       Valid range is " + range +
           "\r\n";
}

struct ReportRow {
    const char* Name;
    const char* Tail;
    uint8_t ActionCode; // what the action routine fails with, when it is called
    std::string Error;
};

// A tail of the most DOS gives, read to its last character.
const std::string FullTail = std::string(CommandTailCapacity - 3, ' ') + " /X";

const ReportRow ReportRows[] = {
    {"DecimalAboveRange", " /NUM=501", 0, RangeReport("NUM=501", "10 to 500")},
    {"DecimalBelowRange", " NUM=9", 0, RangeReport("NUM=9", "10 to 500")},
    {"HexByteShowsTwoDigits", " /HB=FFF", 0, RangeReport("HB=FFF", "10 to F0")},
    {"HexByteBelowRange", " /hb=f", 0, RangeReport("HB=F", "10 to F0")},
    {"HexWordShowsFourDigits", " /HW=FF", 0, RangeReport("HW=FF", "0100 to 0FFF")},
    {"UnrangedOverflowShowsItsZeroLimits", " /NEG=70000", 0, RangeReport("NEG=70000", "0 to 0")},
    {"ChoiceListsItsNames", " /C=360", 0,
     RangeReport("C=360", "one of the following choices:\r\n       320 340 ")},
    {"UnknownName", " /X", 0, ErrorReport("Illegal switch", "X")},
    {"UnknownNameAtTheEndOfAFullTail", FullTail.c_str(), 0, ErrorReport("Illegal switch", "X")},
    {"MissingValue", " /NUM", 0, ErrorReport("Illegal character after switch name", "NUM")},
    {"IllegalDigit", " /NUM=1A", 0, ErrorReport("Illegal digit in switch value", "NUM=1A")},
    {"BadEntryKind", " /BAD=1", 0, ErrorReport("Internal switch entry type is bad", "BAD=1")},
    {"MissingIndirectFile", " /@NONE.TXT", 0,
     ErrorReport("Cannot open indirect file", "@NONE.TXT")},
    {"Ambiguous", " /N=5", 0, ErrorReport("Switch is ambiguous", "N=5")},
    {"ActionFails", " /ACT", 6, ErrorReport("Cannot perform special action", "ACT")},
    {"ActionFailsWithTheNamedCode", " /ACT", static_cast<uint8_t>(SwitchError::CannotPerformAction),
     ErrorReport("Cannot perform special action", "ACT")},
    {"ActionCodeWithoutATextHasAnEmptyMessage", " /ACT=go", 12, ErrorReport("", "ACT=GO")},
    {"ActionCode255", " /ACT", 255, ErrorReport("", "ACT")},
    {"ActionOutOfRangeShowsItsZeroLimits", " /ACT", 2, RangeReport("ACT", "0 to 0")},
};

class ReportTest : public ParseTest, public testing::WithParamInterface<ReportRow> {};

TEST_P(ReportTest, FirstFailureIsReportedOnStandardErrorOnly) {
    const ReportRow& row = GetParam();
    FakeAction.Result = FailWithCode(row.ActionCode);
    EXPECT_FALSE(Parse(row.Tail));
    EXPECT_EQ(WrittenTo(2), row.Error);
    EXPECT_EQ(WrittenTo(1), "");
    EXPECT_EQ(NormalHandle, 1);
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportTest, testing::ValuesIn(ReportRows), RowName());

TEST_F(ParseTest, ReportGoesToWhateverTheErrorHandleIs) {
    ErrorHandle = 6;
    EXPECT_FALSE(Parse(" /C=1"));
    EXPECT_EQ(WrittenTo(6), RangeReport("C=1", "one of the following choices:\r\n       320 340 "));
    EXPECT_EQ(Fake().Writes.size(), WritesTo(6).size());
}

TEST_F(ParseTest, ReportOutsideAParseUsesTheNormalChannelForAllButTheMessage) {
    ReportSwitchError(SwitchError::ValueNotInRange, TestSwitches[0], "NUM=501");
    EXPECT_EQ(WrittenTo(2), "\r\nERROR: \aSwitch value not in range       ");
    EXPECT_EQ(WrittenTo(1), " - NUM=501\r\nValid range is 10 to 500\r\n");
}

TEST_F(ParseTest, NormalHandleIsRedirectedDuringTheParseAndRestoredAfterEither) {
    NormalHandle = 7;
    ErrorHandle = 3;
    EXPECT_TRUE(Parse(" /ACT"));
    EXPECT_EQ(FakeAction.NormalHandleDuringCall, 3);
    EXPECT_EQ(NormalHandle, 7);

    EXPECT_FALSE(Parse(" /ACT /X"));
    EXPECT_EQ(NormalHandle, 7);
    EXPECT_FALSE(ParseSwitchText("NUM=1", TestSwitches, 0));
    EXPECT_EQ(NormalHandle, 7);
    EXPECT_TRUE(ParseSwitchText("NUM=10", TestSwitches, 0));
    EXPECT_EQ(NormalHandle, 7);
    EXPECT_EQ(WrittenTo(7), "");
}

TEST_F(ParseTest, EmptyTailSucceedsAndStoresNothing) {
    EXPECT_TRUE(Parse(""));
    EXPECT_TRUE(Parse("   "));
    EXPECT_EQ(Num, 0);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(ParseTest, StoresEveryArgumentAndLaterOnesOverwriteEarlierOnes) {
    EXPECT_TRUE(Parse(" /NUM=100 /hb:1f/FLAG /C=320 /NUM=200 /C=340"));
    EXPECT_EQ(Num, 200);
    EXPECT_EQ(HexByte, 0x1F);
    EXPECT_EQ(FlagSet, 1);
    EXPECT_EQ(Picked, 0x0340);
}

TEST_F(ParseTest, ArgumentsBeforeAFailureKeepTheirEffectAndLaterOnesAreNotRead) {
    EXPECT_FALSE(Parse(" /NUM=100 /X /FLAG"));
    EXPECT_EQ(Num, 100);
    EXPECT_EQ(FlagSet, 0);
}

TEST_F(ParseTest, FirstEmptyArgumentEndsTheParseWithSuccess) {
    const char* tails[] = {" /NUM=100,,/X", " /NUM=100 '' /X", " /NUM=100 \"\" /X", " , /X",
                           " /NUM=100 ; /X"};
    for (const char* tail : tails) {
        SCOPED_TRACE(tail);
        EXPECT_TRUE(Parse(tail));
        EXPECT_EQ(WrittenTo(2), "");
    }
    EXPECT_EQ(Num, 100);
}

TEST_F(ParseTest, SkipCountDiscardsLeadingArguments) {
    EXPECT_TRUE(Parse(" FIRST SECOND /NUM=50", 2));
    EXPECT_EQ(Num, 50);
    EXPECT_FALSE(Parse(" FIRST SECOND /NUM=60", 1));
    EXPECT_EQ(WrittenTo(2), ErrorReport("Illegal switch", "SECOND"));
    EXPECT_TRUE(Parse(" ONLY", 5));
}

TEST_F(ParseTest, ParseSwitchTextParsesTheCallersTextNotTheTail) {
    Fake().CommandTail = " /X";
    EXPECT_TRUE(ParseSwitchText("skip /NUM=70", TestSwitches, 1));
    EXPECT_EQ(Num, 70);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(ParseTest, FetchCommandTailCopiesTheTailWithANul) {
    char buffer[CommandTailCapacity + 2];
    memset(buffer, '#', sizeof buffer);
    Fake().CommandTail = " /io:340";
    FetchCommandTail(buffer);
    EXPECT_STREQ(buffer, " /io:340");

    memset(buffer, '#', sizeof buffer);
    Fake().CommandTail = std::string(CommandTailCapacity, 'A');
    FetchCommandTail(buffer);
    EXPECT_EQ(std::string(buffer), std::string(CommandTailCapacity, 'A'));
    EXPECT_EQ(buffer[CommandTailCapacity + 1], '#');
}

TEST_F(ParseTest, IndirectFileReplacesTheRestOfTheText) {
    AddFile("CMD.TXT", "; comment\r\n/NUM=360 ; trailing\r\nhb=20\r\n");
    EXPECT_TRUE(Parse(" /@CMD.TXT /FLAG /X"));
    EXPECT_EQ(Num, 360);
    EXPECT_EQ(HexByte, 0x20);
    EXPECT_EQ(FlagSet, 0);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(ParseTest, FailureInsideAnIndirectFileIsReportedWithItsArgument) {
    AddFile("CMD.TXT", "NUM=100\r\nNUM=5000\r\n");
    EXPECT_FALSE(Parse(" @=CMD.TXT"));
    EXPECT_EQ(Num, 100);
    EXPECT_EQ(WrittenTo(2), RangeReport("NUM=5000", "10 to 500"));
}

TEST_F(ParseTest, FileCutAtItsMaximumLosesWhatFollows) {
    AddFile("CMD.TXT", "NUM=100" + std::string(93, ' ') + "/X");
    EXPECT_TRUE(Parse(" /@CMD.TXT"));
    EXPECT_EQ(Num, 100);
    EXPECT_TRUE(Fake().Writes.empty());
}

TEST_F(ParseTest, ByteFileThatIsNotIndirectIsReadButNotParsed) {
    AddFile("DATA.TXT", "/X");
    EXPECT_TRUE(Parse(" /BF=DATA.TXT /WFDATA.TXT /NUM=30"));
    EXPECT_STREQ(DataFile, "/X");
    EXPECT_STREQ(Width30File, "/X");
    EXPECT_EQ(Num, 30);
}

TEST_F(ParseTest, IndirectFileMayNameAnother) {
    AddFile("A.TXT", "/NUM=11 @B.TXT /FLAG");
    AddFile("B.TXT", "/HB=11");
    EXPECT_TRUE(Parse(" /@A.TXT"));
    EXPECT_EQ(Num, 11);
    EXPECT_EQ(HexByte, 0x11);
    EXPECT_EQ(FlagSet, 0);
}

// The text read so far has taken effect; the rest of the command line is never read.
TEST_F(ParseTest, IndirectFileWhoseReadFailsIsReported) {
    Fake().Files["BAD.TXT"] = {"NUM=30", true};
    EXPECT_FALSE(Parse(" /NUM=20 /@BAD.TXT /FLAG"));
    EXPECT_EQ(WrittenTo(2), ErrorReport("Cannot read", "@BAD.TXT"));
    EXPECT_EQ(Num, 20);
    EXPECT_EQ(FlagSet, 0);
    EXPECT_TRUE(Fake().OpenFiles.empty());

    Fake().Writes.clear();
    AddFile("A.TXT", "HB=11 @BAD.TXT");
    EXPECT_FALSE(Parse(" @A.TXT"));
    EXPECT_EQ(WrittenTo(2), ErrorReport("Cannot read", "@BAD.TXT"));
    EXPECT_EQ(HexByte, 0x11);
}

// F01.TXT names F02.TXT and so on; the last file sets NUM to 10 + length.
std::string ChainName(int index) {
    return std::string("F") + (index < 10 ? "0" : "") + std::to_string(index) + ".TXT";
}

void AddChain(int length) {
    for (int i = 1; i < length; ++i) {
        Fake().Files[ChainName(i)] = {"@" + ChainName(i + 1)};
    }
    Fake().Files[ChainName(length)] = {"NUM=" + std::to_string(10 + length)};
}

TEST_F(ParseTest, ChainOfSixteenIndirectFilesIsFollowedToItsEnd) {
    AddChain(16);
    EXPECT_TRUE(Parse(" @F01.TXT"));
    EXPECT_EQ(Num, 26);
    EXPECT_EQ(Fake().OpenedPaths.size(), 16u);
    // The budget is per parse: a second parse follows the whole chain again.
    Num = 0;
    EXPECT_TRUE(Parse(" @F01.TXT"));
    EXPECT_EQ(Num, 26);
}

TEST_F(ParseTest, SeventeenthIndirectFileIsRefused) {
    AddChain(17);
    EXPECT_FALSE(Parse(" @F01.TXT"));
    EXPECT_EQ(Num, 0);
    EXPECT_EQ(WrittenTo(2), ErrorReport("Too many nested indirect files", "@F17.TXT"));
    EXPECT_EQ(NormalHandle, 1);
}

TEST_F(ParseTest, LoopingChainEndsWithAReport) {
    AddFile("LOOP.CFG", "NUM=100 /@LOOP.CFG");
    EXPECT_FALSE(Parse(" /@LOOP.CFG"));
    EXPECT_EQ(WrittenTo(2), ErrorReport("Too many nested indirect files", "@LOOP.CFG"));
    EXPECT_EQ(Fake().OpenedPaths.size(), 16u) << "the 17th is refused before it is opened";

    Fake().Writes.clear();
    AddFile("A.TXT", "@B.TXT");
    AddFile("B.TXT", "; back again\r\n@A.TXT");
    EXPECT_FALSE(ParseSwitchText("@A.TXT", TestSwitches, 0));
    EXPECT_EQ(WrittenTo(2), ErrorReport("Too many nested indirect files", "@A.TXT"));
    EXPECT_EQ(Fake().OpenFiles.size(), 0u) << "every file opened is closed";
}

} // namespace
