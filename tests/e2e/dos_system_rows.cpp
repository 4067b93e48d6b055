// KWSHIFT.COM under a DOS other than DOSBox's own, made by the resident
// helpers of tests/dos: older versions, Ctrl-C at a key read or a write, and
// country rules and a switch character of the system's own (critical errors:
// critical_error_rows.cpp). DOSBox only: the host has no such system.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

namespace {

const std::string VersionRefusal = "\r\nERROR: \aKWSHIFT needs DOS 3.0 or later.\r\n";

const E2eCase DosSystemRows[] = {
    // DOSVER leaves int 2Fh at 0000:0000 below 3.0: a lowercase switch would
    // have the program uppercase through it.
    {.Name = "Dos2RefusedBeforeAnyDos3Call",
     .Tail = " /iobase=340",
     .ExpectedError = VersionRefusal,
     .ExpectedExitCode = 1,
     .DosResidents = {"DOSVER 0211"}},
    // No handles and no exit code on DOS 1.x: 09h writes on standard output
    // and int 20h ends with code 0.
    {.Name = "Dos1RefusedThroughItsOwnFunctions",
     .Tail = " /iobase=340",
     .ExpectedOutput = VersionRefusal,
     .DosResidents = {"DOSVER 0000"}},
    {.Name = "Dos30Accepted",
     .Tail = " /iobase=340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"DOSVER 0300"}},

    // Ctrl-C at the key read: the program ends there with code 1, no port written.
    {.Name = "BreakAtHiddenReplyExitsWithFailure",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .Input = "340\r",
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedExitCode = 1,
     .DosResidents = {"BREAK"}},
    {.Name = "BreakAtTypedReplyExitsWithFailure",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "iobase=340\r\n",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedExitCode = 1,
     .DosResidents = {"BREAK"}},

    // Ctrl-C at a write to standard output (BREAK=ON): at the banner
    // nothing has moved; at the relocation message the adapter has.
    {.Name = "BreakAtBannerExitsWithFailure",
     .Tail = " /IOBASE=340",
     .ExpectedExitCode = 1,
     .DosResidents = {"BREAK W1"}},
    {.Name = "BreakAtRelocationMessageExitsWithSuccess",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = BannerText,
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"BREAK W2"}},

    // COUNTRY: 6520h maps 84h to 8Eh, and the switch character is '-'.
    // 6520h is taken wherever DOS answers it.
    {.Name = "CountryRulesBeyondAsciiPreferredToAsciiMultiplex",
     .Tail = " -x\x84",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X\x8E"),
     .ExpectedExitCode = 1,
     .DosResidents = {"UCTSR A", "COUNTRY"}},
    {.Name = "CountryRulesWithoutMultiplex",
     .Tail = " -x\x84",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X\x8E"),
     .ExpectedExitCode = 1,
     .DosResidents = {"COUNTRY"}},
    // DOS 3.20 (DOS320): no 6520h and a 1213h that knows ASCII alone, but
    // the country's case-map routine, which 38h gives: it takes 80h and up,
    // and a-z are done directly. Quoted text stays as typed.
    {.Name = "CaseMapOfDos3BeyondAscii",
     .Tail = " /x\x84\x94\x81\x82",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X\x8E\x99\x9A\x45"),
     .ExpectedExitCode = 1,
     .DosResidents = {"DOS320"}},
    {.Name = "CaseMapOfDos3LeavesQuotedText",
     .Tail = " /x'\x84\x94\x81\x82'",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X'\x84\x94\x81\x82'"),
     .ExpectedExitCode = 1,
     .DosResidents = {"DOS320"}},
    // A null case-map address is none: 1213h, a-z alone, and no call (the
    // harness's rows show 1213h beyond ASCII there, with UCTSR).
    {.Name = "NullCaseMapLeavesAsciiMultiplex",
     .Tail = " /iobase=340/x\x84\x94\x81\x82",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X\x84\x94\x81\x82"),
     .ExpectedExitCode = 1,
     .DosResidents = {"DOS320 N"}},
    // NOCAP takes 6520h alone away: DOSBox's own case-map routine, which maps
    // nothing, comes before UCTSR's 1213h.
    {.Name = "CaseMapPreferredToMultiplex",
     .Tail = " /iobase=340/x\x84",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X\x84"),
     .ExpectedExitCode = 1,
     .DosResidents = {"UCTSR", "NOCAP"}},
    // FreeDOS under code page 866: 84h is a capital, so only the small
    // letters tell the services apart; 6520h knows them, 1213h does not.
    {.Name = "CountryRulesOfCodePage866PreferredToAsciiMultiplex",
     .Tail = " /\xA4\xA0\x84\xE0",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "\x84\x80\x84\x90"),
     .ExpectedExitCode = 1,
     .DosResidents = {"CP866"}},
    {.Name = "SwitchCharacterFromDos",
     .Tail = " -IOBASE=340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"COUNTRY"}},

    // In virtual-8086 mode under a memory manager's monitor (V86RUN), which
    // shows IOPL 0 and NT clear and lets no POPF set them: the FLAGS test
    // alone would take the 386 for a 286. The program runs as on plain DOS,
    // its key reads, writes and refusals too.
    {.Name = "V86MonitorAccepted",
     .Tail = " /iobase=340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .UnderV86Monitor = true},
    {.Name = "V86MonitorHiddenReply",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .Input = "360\r",
     .ExpectedOutput = BannerText + "Base: \x04\x04\x04" + RelocationText("0360"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo360,
     .UnderV86Monitor = true},
    {.Name = "V86MonitorIllegalSwitchRefused",
     .Tail = " /iobase=340/x",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X"),
     .ExpectedExitCode = 1,
     .UnderV86Monitor = true},
};

INSTANTIATE_TEST_SUITE_P(DosSystem, DosRun, testing::ValuesIn(DosSystemRows), RowName());

constexpr unsigned ComOrigin = 0x100;

// The normal channel patched to FFFFh: the banner and the report reach the
// screen through int 10h, and nothing reaches standard output. The patch goes
// into the file as linked, where the image is stored whole after the start-up
// stub: KWSHIFT.COM itself is packed.
TEST(DosTeletype, NormalChannelOnTheBiosReachesTheScreen) {
    const auto layout = DosLayout();
    ASSERT_TRUE(layout.contains("NormalHandle") && layout.contains("ImageInWhole"))
        << "kwshift-layout.txt: build the dos preset";
    DosboxOptions options;
    options.ProgramPath = KWSHIFT_COM_PATH ".whole";
    options.Patches = {{layout.at("ImageInWhole") + layout.at("NormalHandle") - ComOrigin,
                        std::string(2, '\xFF')}};
    const E2eResult result =
        RunInDosboxWith({.Name = "Teletype", .DosResidents = {"RECORD"}}, options);
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.Record.Teletype, BannerText + RelocationText("0320"));
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Ports, MoveTo320);
}

// In just its footprint the program runs on a stack inside its own block,
// between .bss and the top of the reserve (DOSBox starts it with SP at FFFEh).
TEST(DosStack, InsideTheReserveAtJustTheFootprint) {
    const auto layout = DosLayout();
    ASSERT_TRUE(layout.contains("BssEnd") && layout.contains("StackTop"))
        << "kwshift-layout.txt: build the dos preset";
    DosboxOptions options;
    options.MemoryParagraphs = FootprintParagraphs();
    const E2eResult result =
        RunInDosboxWith({.Name = "Stack", .DosResidents = {"RECORD"}}, options);
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.Output, BannerText + RelocationText("0320"));
    EXPECT_EQ(result.Record.FirstWriteSs, result.Record.FirstWritePsp);
    EXPECT_GE(result.Record.FirstWriteSp, layout.at("BssEnd"));
    EXPECT_LT(result.Record.FirstWriteSp, layout.at("StackTop"));
}

} // namespace
