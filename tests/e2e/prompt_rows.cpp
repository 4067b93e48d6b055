// Prompts with standard input from a file: '?' takes one read of it, '^' takes
// it one byte a key, and the end of the file ends a hidden reply like Enter.
#include "tests/e2e/e2e_test.h"

namespace {

std::string Masks(size_t count) { return std::string(count, '\x04'); }

const E2eCase PromptRows[] = {
    {.Name = "TypedSwitch",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "iobase=360\r\n",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "TypedChoiceValue",
     .Tail = " /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "340\r\n",
     .ExpectedOutput = BannerText + "Base: " + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "TypedReplyOfSeveralLines",
     .Tail = " ?\"Switch: \"",
     .HasInput = true,
     .Input = "iobase=340\r\n/iobase=360\r\n",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "TypedReplyWithSwitchCharIsIllegal",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "/IOBASE=360\r\n",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = ErrorReport("Illegal switch", "/IOBASE=360"),
     .ExpectedExitCode = 1},
    {.Name = "TypedValueEndingInCrAlone",
     .Tail = " /iobase=?'Base: '",
     .HasInput = true,
     .Input = "340\r",
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = ErrorReport("Switch value not in range", "IOBASE=?'Base: '") +
                      "       Valid range is one of the following choices:\r\n"
                      "       320 340 360 \r\n",
     .ExpectedExitCode = 1},
    {.Name = "EmptyTypedReplyEndsTheSwitches",
     .Tail = " ?'Switch: ' /IOBASE=340",
     .HasInput = true,
     .Input = "",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0320"),
     .ExpectedPorts = MoveTo320},
    {.Name = "HiddenSwitch",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = "iobase=340\r",
     .ExpectedOutput = BannerText + "Switch: " + Masks(10) + RelocationText("0340"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo340},
    {.Name = "HiddenChoiceValueWithBackspace",
     .Tail = " /IOBASE:^\"Base: \"",
     .HasInput = true,
     .Input = "\b37\b60\r",
     .ExpectedOutput =
         BannerText + "Base: " + Masks(2) + "\b \b" + Masks(2) + RelocationText("0360"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo360},
    {.Name = "HiddenReplyRunsIntoEndOfFile",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = "iobase=360",
     .ExpectedOutput = BannerText + "Switch: " + Masks(10) + RelocationText("0360"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo360},
    {.Name = "HiddenReplyFromEmptyFileEndsTheSwitches",
     .Tail = " ^'Switch: ' /IOBASE=340",
     .HasInput = true,
     .Input = "",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0320"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo320},
    // The hidden reply takes the input up to its CR and no further; the typed
    // reply after it, like its prompt, goes where the CR LF went.
    {.Name = "HiddenThenTypedShareTheInput",
     .Tail = " ^'First: ' ?'Second: '",
     .HasInput = true,
     .Input = "iobase=320\riobase=360\r\n",
     .ExpectedOutput = BannerText + "First: " + Masks(10) + RelocationText("0360"),
     .ExpectedError = "\r\nSecond: ",
     .ExpectedPorts = MoveTo360},
    // An extended key (00h, then its code) shows two masks; its 00h ends the reply.
    {.Name = "ExtendedKeyEndsAHiddenReply",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .Input = std::string("340\0H5\r", 7),
     .ExpectedOutput = BannerText + "Base: " + Masks(6) + RelocationText("0340"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo340},
    // An error report names a hidden reply's argument as written, never the keys.
    {.Name = "HiddenReplyNotPrintedInReport",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = "secret\r",
     .ExpectedOutput = BannerText + "Switch: " + Masks(6),
     .ExpectedError = "\r\n" + ErrorReport("Illegal switch", "^'Switch: '"),
     .ExpectedExitCode = 1},
    {.Name = "HiddenReplyInIndirectFileNotPrintedInReport",
     .Tail = " /@KEYS.TXT",
     .Files = {{"KEYS.TXT", "; asks for the switch\r\n^\"Switch: \"\r\n"}},
     .HasInput = true,
     .Input = "iobase=999\r",
     .ExpectedOutput = BannerText + "Switch: " + Masks(10),
     .ExpectedError = "\r\n" + ErrorReport("Switch value not in range", "^\"Switch: \"") +
                      "       Valid range is one of the following choices:\r\n"
                      "       320 340 360 \r\n",
     .ExpectedExitCode = 1},
};

INSTANTIATE_E2E_ROWS(Prompts, PromptRows);

} // namespace
