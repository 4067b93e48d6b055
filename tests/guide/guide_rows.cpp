// What the guide says KWSHIFT does, run as rows on the host, in DOSBox and on
// DOSBox-X: answer files made with COPY CON or ECHO, prompt texts in an
// indirect file, arguments past 128 characters, and a prompt's default, how
// to leave it and how a refused reply is named, with the reports the guide
// quotes. What only DOS can run, its batch-file example among them, is in
// guide_dos_rows.cpp.
#include "tests/e2e/e2e_test.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/switch_row_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr char CtrlZ = '\x1A';

std::string SampleIndirectFile() { return ReadFile(KWSHIFT_SAMPLE_PATH); }

// An argument holds 128 characters: "IOBASE=?'" and a text of 118 with its
// closing quote fill it; one more leaves the closing quote over.
const std::string PromptText118(118, 'x');
const std::string PromptText125(125, 'x');
const std::string PromptTextShownCut(119, 'x');

const E2eCase GuideRows[] = {
    // COPY CON ends a file with Ctrl-Z: no harm to a switch reply or a file.
    {.Name = "CopyConSwitchReply",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = std::string("iobase=360\r\n") + CtrlZ,
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "CopyConIndirectFile",
     .Tail = " /@LAB.CFG",
     .Files = {{"LAB.CFG", SampleIndirectFile() + CtrlZ}},
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    // A value reply is the whole reply, Ctrl-Z and all.
    {.Name = "CopyConValueReplyRefused",
     .Tail = " /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = std::string("340\r\n") + CtrlZ,
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = IobaseRangeReport("IOBASE=?'Base: '"),
     .ExpectedExitCode = 1},
    {.Name = "EchoValueReply",
     .Tail = " /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + "Base: " + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    // What the shell would take as redirection, read from a file.
    {.Name = "RedirectionCharactersInAnIndirectPrompt",
     .Tail = " /@ASK.CFG",
     .Files = {{"ASK.CFG", "/IOBASE=?'Base <320|340|360>: '\r\n"}},
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + "Base <320|340|360>: " + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    // Past 128 characters the rest of an argument is skipped; a prompt text
    // cut so leaves its closing quote, which starts the next argument.
    {.Name = "LongestPromptText",
     .Tail = " /@ASK.CFG",
     .Files = {{"ASK.CFG", "/IOBASE=?'" + PromptText118 + "'\r\n"}},
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + PromptText118 + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "CutPromptTextLeavesItsQuoteToBeRefused",
     .Tail = " /@ASK.CFG",
     .Files = {{"ASK.CFG", "/IOBASE=?'" + PromptText125 + "'\r\n"}},
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + PromptTextShownCut,
     .ExpectedError = ErrorReport("Illegal switch", "\r\n"),
     .ExpectedExitCode = 1},
    {.Name = "CutPromptTextAtTheEndOfTheFile",
     .Tail = " /@ASK.CFG",
     .Files = {{"ASK.CFG", "/IOBASE=?'" + PromptText125 + "'"}},
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + PromptTextShownCut + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "CutSwitchRefusedAsItsFirst128Characters",
     .Tail = " /@LONG.CFG",
     .Files = {{"LONG.CFG", "/IOBASE=" + std::string(125, '3') + " /HELP\r\n"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = IobaseRangeReport("IOBASE=" + std::string(121, '3')),
     .ExpectedExitCode = 1},
};

INSTANTIATE_E2E_ROWS(Guide, GuideRows);

// Beside the prompt examples: just Enter takes the default, a refused reply
// leaves the prompt with nothing moved, and the report names the reply as
// the guide says, by the prompt for a value and as typed for a switch.
const E2eCase GuidePromptRows[] = {
    {.Name = "EnterAtASwitchPromptTakesTheDefault",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "\r\n",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0320"),
     .ExpectedPorts = MoveTo320},
    {.Name = "RefusedReplyLeavesThePromptWithNothingMoved",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "x\r\n",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = ErrorReport("Illegal switch", "X"),
     .ExpectedExitCode = 1},
    {.Name = "RefusedValueReplyNamedByItsPrompt",
     .Tail = " /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "341\r\n",
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = IobaseRangeReport("IOBASE=?'Base: '"),
     .ExpectedExitCode = 1},
    {.Name = "RefusedSwitchReplyNamedAsTyped",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "iobase=341\r\n",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = IobaseRangeReport("IOBASE=341"),
     .ExpectedExitCode = 1},
};

INSTANTIATE_E2E_ROWS(GuidePrompt, GuidePromptRows);

// The report's first line, without "ERROR: ", its beep and the line ends.
std::string ReportLine(const std::string& error) {
    const std::string start = "ERROR: \a";
    const size_t from = error.find(start);
    if (from == std::string::npos) {
        return "";
    }
    const size_t text = from + start.size();
    return error.substr(text, error.find("\r\n", text) - text);
}

// Each refused row above, and /HELP with an error, as the guide quotes them.
TEST(GuideQuotes, TheReportsItsRowsGive) {
    std::vector<E2eCase> quoted(std::begin(GuidePromptRows), std::end(GuidePromptRows));
    const auto help = std::find_if(SwitchRows.begin(), SwitchRows.end(), [](const E2eCase& row) {
        return row.Name == "ErrorAfterHelpShowsNoHelp";
    });
    ASSERT_NE(help, SwitchRows.end());
    EXPECT_EQ(help->Tail, " /HELP /X");
    quoted.push_back(*help);
    const std::string guide = ReadFile(KWSHIFT_GUIDE_PATH);
    for (const E2eCase& row : quoted) {
        if (row.ExpectedExitCode == 0) {
            continue;
        }
        const std::string line = ReportLine(row.ExpectedError);
        ASSERT_NE(line, "") << row.Name;
        EXPECT_NE(guide.find('"' + line + '"'), std::string::npos) << row.Name << ": " << line;
    }
}

} // namespace
