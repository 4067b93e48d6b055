#include "tests/e2e/e2e_test.h"

namespace {

std::string ErrorReport(const std::string& message, const std::string& argument) {
    return "\r\nERROR: \a" + message + " - " + argument + "\r\n";
}

const std::string IobaseRangeReport =
    ErrorReport("Switch value not in range", "IOBASE=300") +
    "       Valid range is one of the following choices:\r\n       320 340 360 \r\n";

const std::vector<std::string> MoveTo360 = {"OUT 0300 E1", "OUT 0309 0B", "OUT 0360 21"};

// F01.TXT names F02.TXT and so on; the last one moves the adapter to 0360h.
std::vector<E2eFile> IndirectChain(int length) {
    auto name = [](int index) {
        return std::string("F") + (index < 10 ? "0" : "") + std::to_string(index) + ".TXT";
    };
    std::vector<E2eFile> files;
    for (int i = 1; i < length; ++i) {
        files.push_back({name(i), "; link " + std::to_string(i) + "\r\n@" + name(i + 1) + "\r\n"});
    }
    files.push_back({name(length), "/IOBASE=360\r\n"});
    return files;
}

const E2eCase SwitchRows[] = {
    {.Name = "HelpSlashQuestion", .Tail = " /?", .ExpectedOutput = BannerText + HelpText},
    {.Name = "HelpWord", .Tail = " /HELP", .ExpectedOutput = BannerText + HelpText},
    {.Name = "HelpAbbreviated", .Tail = " /H", .ExpectedOutput = BannerText + HelpText},
    {.Name = "HelpWithoutSwitchChar", .Tail = " ?", .ExpectedOutput = BannerText + HelpText},
    {.Name = "HelpWinsOverIobase",
     .Tail = " /HELP /IOBASE=340",
     .ExpectedOutput = BannerText + HelpText},
    {.Name = "ErrorAfterHelpShowsNoHelp",
     .Tail = " /HELP /X",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X"),
     .ExpectedExitCode = 1},
    {.Name = "IobaseOutOfRange",
     .Tail = " /IOBASE=300",
     .ExpectedOutput = BannerText,
     .ExpectedError = IobaseRangeReport,
     .ExpectedExitCode = 1},
    {.Name = "JunkAfterIobase",
     .Tail = " /IOBASE=340 junk",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "JUNK"),
     .ExpectedExitCode = 1},
    {.Name = "IobaseWithoutValue",
     .Tail = " /IOBASE",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal character after switch name", "IOBASE"),
     .ExpectedExitCode = 1},
    {.Name = "IllegalSwitch",
     .Tail = " /X",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X"),
     .ExpectedExitCode = 1},
    {.Name = "Iobase360",
     .Tail = " /IOBASE=360",
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "IobaseAbbreviatedWithColon",
     .Tail = " /I:340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "LaterIobaseWins",
     .Tail = " /IOBASE=340 /IOBASE=360",
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "DoubleCommaEndsTheSwitchesAfterHelp",
     .Tail = " /HELP,,/IOBASE=340",
     .ExpectedOutput = BannerText + HelpText},
    {.Name = "DoubleCommaEndsTheSwitchesBeforeAnError",
     .Tail = " /IOBASE=340,,/X",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "IndirectFileWithCommentsShowsHelp",
     .Tail = " /@CMD.TXT",
     .Files = {{"CMD.TXT", "IOBASE=340 ; trailing comment\r\nHELP"}},
     .ExpectedOutput = BannerText + HelpText},
    {.Name = "IndirectFileWithCommentsMovesTheAdapter",
     .Tail = " /@CMD.TXT",
     .Files = {{"CMD.TXT", "; KWSHIFT settings\r\n/IOBASE=320 ; first\r\n\r\n"
                           "  iobase:360\t; then this one\r\n; /X\r\n"}},
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "IndirectFileCutAtThousandBytes",
     .Tail = " /@CMD.TXT",
     .Files = {{"CMD.TXT", "/IOBASE=340" + std::string(989, ' ') + "/X\r\n"}},
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "IndirectFileDropsTheRestOfTheCommandLine",
     .Tail = " /@CMD.TXT /HELP",
     .Files = {{"CMD.TXT", "; comment\r\n/IOBASE=360\r\n"}},
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "MissingIndirectFile",
     .Tail = " /@NONE.TXT",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@NONE.TXT"),
     .ExpectedExitCode = 1},
    {.Name = "ChainOfSixteenIndirectFiles",
     .Tail = " /@F01.TXT",
     .Files = IndirectChain(16),
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "SeventeenthIndirectFileRefused",
     .Tail = " /@F01.TXT",
     .Files = IndirectChain(17),
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@F17.TXT"),
     .ExpectedExitCode = 1},
    {.Name = "LoopingIndirectFiles",
     .Tail = " /@A.TXT",
     .Files = {{"A.TXT", "/IOBASE=340 @B.TXT\r\n"}, {"B.TXT", "; back to the start\r\n@A.TXT\r\n"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@A.TXT"),
     .ExpectedExitCode = 1},
};

INSTANTIATE_E2E_ROWS(Switches, SwitchRows);

} // namespace
