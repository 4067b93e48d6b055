// The DOSBox harness itself: the command tail reaches the program byte for
// byte, the memory limit and the resident uppercase helper do what the rows
// rely on; and the DOS build's own parts: the platform layer's checks
// (DOSCHECK.COM) and KWSHIFT.COM's start-up refusing too little memory.
#include "tests/e2e/dos_stack.h"
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"
#include "tests/row_printing.h"

#include "tests/e2e/file_bytes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// LayOut copies this image to C:\KWSHIFT.COM, so the default ProgramCommand runs the probe in
// place of the real program.
const std::string ProbePath = std::string(KWSHIFT_DOS_HELPERS_DIR) + "/PROBE.COM";

// PROBE.COM writes its PSP from 80h (length byte, tail, CR) and two words.
constexpr size_t ProbeTailArea = 128;
// 128 + 4 = 132 bytes. ProbeWord does not check its offset, so each test asserts this size before
// it looks inside the output.
constexpr size_t ProbeOutputSize = ProbeTailArea + 4;

// Low byte first, as the 8086 stores words: 34 02 gives 0x0234. The casts keep a byte of 80h or
// more from being sign-extended into the upper bits.
unsigned ProbeWord(const std::string& output, size_t offset) {
    const unsigned low = static_cast<unsigned char>(output[offset]);
    const unsigned high = static_cast<unsigned char>(output[offset + 1]);
    return low | high << 8U;
}

// Both ends are included, so Bytes(0x01, 0x7F) is 127 bytes long. The counter is an int because a
// char could not count past the last byte of the upper range.
std::string Bytes(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

struct TailRow {
    const char* Name;
    std::string Tail;
};

class DosTail : public testing::TestWithParam<TailRow> {};

TEST_P(DosTail, ReachesTheProgramExactly) {
    const std::string& tail = GetParam().Tail;
    const E2eResult result = RunInDosboxWith({.Name = "Probe", .Tail = tail}, {ProbePath});
    EXPECT_EQ(result.HarnessError, "");
    ASSERT_EQ(result.Output.size(), ProbeOutputSize);
    EXPECT_EQ(static_cast<unsigned char>(result.Output[0]), tail.size());
    EXPECT_EQ(result.Output.substr(1, tail.size()), tail);
    if (tail.size() < ProbeTailArea - 1) {
        EXPECT_EQ(result.Output[1 + tail.size()], '\r');
    }
    EXPECT_EQ(result.ExitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Harness, DosTail,
                         testing::Values(TailRow{"Empty", ""}, TailRow{"Switch", " /IOBASE=340"},
                                         TailRow{"ShellSpecials", " a|b<c>d %PATH% \"q\" ^e &f"},
                                         TailRow{"CarriageReturnAndEndOfFileInside", " a\rb\x1A"
                                                                                     "c\n"},
                                         TailRow{"Bytes01To7F", Bytes(0x01, 0x7F)},
                                         TailRow{"Bytes80ToFE", Bytes(0x80, 0xFE)},
                                         TailRow{"FullOfFF", std::string(127, '\xFF')}),
                         RowName());

TEST(DosTrace, SeesEveryWriteInOrderAndTheStack) {
    const E2eResult result = RunInDosboxWith(
        {.Name = "TraceMe"}, {std::string(KWSHIFT_DOS_HELPERS_DIR) + "/TRACEME.COM"});
    EXPECT_EQ(result.ExitCode, 7);
    EXPECT_EQ(result.Log,
              (std::vector<std::string>{"CLI", "OUT 0300 E1", "OUT 0300 1234", "OUT 0300 89ABCDEF",
                                        "OUT 0080 5A", "STI", "OUT 0300 5A with interrupts enabled",
                                        "CLI", "STI", "CLI", "STI"}));
    EXPECT_EQ(result.PeakStack, 300);
}

// Rows sharing a boot: a program that hangs and one that brings the emulator
// down, between rows that run as they should. Each planted row fails alone,
// with its reason, the hang at the row's limit; the rows after each run in a
// new boot.
TEST(DosSharedBoot, PlantedHangAndCrashFailOnlyTheirOwnRows) {
    if (getenv("KWSHIFT_DOS_PLAN") != nullptr) {
        GTEST_SKIP() << "runs its own boots, not the test command's";
    }
    const TempFolder folder("kwshift-planted");
    ASSERT_FALSE(folder.Path.empty());
    // CLI, then a jump to itself.
    WriteFile(folder.Path / "HANG.COM", "\xFA\xEB\xFE");
    // Protected mode with the real-mode interrupt table as its IDT: the next
    // interrupt, the trace's own, finds no gate there, which the emulators
    // do not survive.
    WriteFile(folder.Path / "CRASH.COM", "\x0F\x20\xC0\x0C\x01\x0F\x22\xC0\xCD\x03\xEB\xFE");
    const E2eCase help = {.Name = "Help", .Tail = " /?", .ExpectedOutput = BannerText + HelpText};
    DosboxOptions hangs;
    hangs.ProgramPath = (folder.Path / "HANG.COM").string();
    DosboxOptions crashes;
    crashes.ProgramPath = (folder.Path / "CRASH.COM").string();
    constexpr int RowSeconds = 3;
    size_t boots = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<E2eResult> results = RunSharingBoots({{help, {}},
                                                            {{.Name = "Hang"}, hangs},
                                                            {help, {}},
                                                            {{.Name = "Crash"}, crashes},
                                                            {help, {}}},
                                                           RowSeconds, boots);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(results.size(), 5u);
    for (const size_t row : {0U, 2U, 4U}) {
        SCOPED_TRACE("row " + std::to_string(row));
        ExpectRowResult(help, results[row]);
    }
    const auto says = [](const E2eResult& result, const char* text) {
        return result.HarnessError.find(text) != std::string::npos;
    };
    EXPECT_TRUE(says(results[1], "no end after 3 s")) << results[1].HarnessError;
    EXPECT_TRUE(says(results[3], "DOSBox ended with status") || says(results[3], "crash"))
        << results[3].HarnessError;
    EXPECT_FALSE(says(results[3], "no end after")) << results[3].HarnessError;
    EXPECT_EQ(boots, 3u);
    // Three boots and one row's limit: far under the test's own limit.
    EXPECT_LT(seconds.count(), 30);
}

// A row's resident helpers leave with it: the next row of its boot finds the
// vectors and the memory as the boot had them.
TEST(DosSharedBoot, ResidentHelpersLeaveWithTheirRow) {
    if (getenv("KWSHIFT_DOS_PLAN") != nullptr) {
        GTEST_SKIP() << "runs its own boots, not the test command's";
    }
    const E2eCase probe = {.Name = "Probe", .DosResidents = {"ANSWER F"}};
    const DosboxOptions probing{ProbePath};
    // A reply read from standard input, which BREAK turns into Ctrl-C.
    const E2eCase reply = {.Name = "Reply",
                           .Tail = " ?'Switch: '",
                           .HasInput = true,
                           .Input = "/IOBASE=360\r\n",
                           .ExpectedOutput = BannerText + "Switch: ",
                           .ExpectedError = ErrorReport("Illegal switch", "/IOBASE=360"),
                           .ExpectedExitCode = 1,
                           .DosResidents = {"ANSWER F"}};
    E2eCase broken = reply;
    broken.DosResidents = {"BREAK"};
    size_t boots = 0;
    const std::vector<E2eResult> results =
        RunSharingBoots({{probe, probing}, {broken, {}}, {reply, {}}, {probe, probing}}, 10, boots);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(boots, 1u);
    EXPECT_NE(results[1].Error, reply.ExpectedError) << "BREAK did not stop the reply";
    ExpectRowResult(reply, results[2]);
    ASSERT_EQ(results[0].Output.size(), ProbeOutputSize);
    ASSERT_EQ(results[3].Output.size(), ProbeOutputSize);
    EXPECT_EQ(ProbeWord(results[3].Output, ProbeTailArea + 2),
              ProbeWord(results[0].Output, ProbeTailArea + 2));
}

// What CPUMODE sees: real mode on plain DOS; under V86RUN virtual-8086 mode
// at IOPL 0, PE set and no POPF able to set FLAGS bits 12-15, which a monitor
// that fell back to real mode would not show. CLI clears the IF it sees, and
// it ends only once the timer's interrupt has reached the BIOS.
struct ModeRow {
    const char* Name;
    bool UnderV86Monitor;
    unsigned ProtectedMode; // machine status word bit 0
    unsigned HighBitsSet;   // FLAGS bits 12-15 once POPF has tried to set them
};

class DosProcessorMode : public testing::TestWithParam<ModeRow> {};

TEST_P(DosProcessorMode, AsTheProgramSeesIt) {
    const ModeRow& mode = GetParam();
    const E2eResult result =
        RunInDosboxWith({.Name = "CpuMode", .UnderV86Monitor = mode.UnderV86Monitor},
                        {std::string(KWSHIFT_DOS_HELPERS_DIR) + "/CPUMODE.COM"});
    EXPECT_EQ(result.HarnessError, "");
    ASSERT_EQ(result.Output.size(), 8u);
    EXPECT_EQ(ProbeWord(result.Output, 0) & 1U, mode.ProtectedMode);
    EXPECT_EQ(ProbeWord(result.Output, 2) & 0xF000U, mode.HighBitsSet);
    EXPECT_EQ(ProbeWord(result.Output, 4) & 0xF000U, 0u);
    EXPECT_EQ(ProbeWord(result.Output, 6) & 0x0200U, 0u);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Log, (std::vector<std::string>{"CLI", "STI"}));
}

INSTANTIATE_TEST_SUITE_P(Harness, DosProcessorMode,
                         testing::Values(ModeRow{"RealMode", false, 0, 0x7000},
                                         ModeRow{"V86Monitor", true, 1, 0}),
                         RowName());

// What V86RUN does not emulate stops the program in its row, which fails
// with what stopped it, where, and the code there; the next row of the boot
// finds DOS, the interrupt controller and the vectors as they were.
struct StopRow {
    const char* Name;
    std::string Code;
    std::string Reason;
    std::string Where; // the offset and the code there
};

class DosV86Stop : public testing::TestWithParam<StopRow> {};

TEST_P(DosV86Stop, FailsItsRowAlone) {
    if (getenv("KWSHIFT_DOS_PLAN") != nullptr) {
        GTEST_SKIP() << "runs its own boots, not the test command's";
    }
    const StopRow& stop = GetParam();
    const TempFolder folder("kwshift-v86-stop");
    ASSERT_FALSE(folder.Path.empty());
    WriteFile(folder.Path / "PLANTED.COM", stop.Code);
    DosboxOptions planted;
    planted.ProgramPath = (folder.Path / "PLANTED.COM").string();
    const E2eCase help = {.Name = "Help",
                          .Tail = " /?",
                          .ExpectedOutput = BannerText + HelpText,
                          .UnderV86Monitor = true};
    size_t boots = 0;
    const std::vector<E2eResult> results = RunSharingBoots(
        {{{.Name = "Planted", .UnderV86Monitor = true}, planted}, {help, {}}}, 10, boots);
    ASSERT_EQ(results.size(), 2u);
    const std::string& said = results[0].HarnessError;
    EXPECT_NE(said.find("V86RUN: " + stop.Reason + ": exception 0D, error code 0000, at "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(stop.Where), std::string::npos) << said;
    EXPECT_EQ(results[0].ExitCode, -1);
    ExpectRowResult(help, results[1]);
    EXPECT_EQ(boots, 1u);
}

INSTANTIATE_TEST_SUITE_P(Harness, DosV86Stop,
                         testing::Values(StopRow{"ReadOfCr0", "\x0F\x20\xC0\xCD\x20",
                                                 "not emulated", ":0100, code 0F 20 C0 CD 20"},
                                         StopRow{"HaltWithInterruptsDisabled", "\xFA\xF4\xCD\x20",
                                                 "HLT with interrupts disabled",
                                                 ":0101, code F4 CD 20"}),
                         RowName());

TEST(DosMemory, ProgramGetsTheParagraphsAsked) {
    const E2eResult result = RunInDosboxWith({.Name = "Probe"}, {ProbePath, 0x0234});
    EXPECT_EQ(result.HarnessError, "");
    ASSERT_EQ(result.Output.size(), ProbeOutputSize);
    EXPECT_EQ(ProbeWord(result.Output, ProbeTailArea + 2), 0x0234u);
}

TEST(DosPlatform, DosCheckPasses) {
    const E2eResult result =
        RunInDosboxWith({.Name = "DosCheck", .Files = {{"EMPTY.TXT", ""}}},
                        {std::string(KWSHIFT_DOS_HELPERS_DIR) + "/DOSCHECK.COM"});
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.Output, "memcpy: ok\r\n"
                             "memmove to a lower address: ok\r\n"
                             "memmove to a higher address: ok\r\n"
                             "memmove of nothing: ok\r\n"
                             "memset: ok\r\n"
                             "memcmp equal: ok\r\n"
                             "memcmp less: ok\r\n"
                             "memcmp greater, bytes unsigned: ok\r\n"
                             "memcmp of nothing: ok\r\n"
                             "OpenForRead of a missing file: ok\r\n"
                             "ReadHandle of a closed handle: ok\r\n"
                             "ReadHandle at the end: ok\r\n");
    EXPECT_EQ(result.ExitCode, 0);
}

// FootprintAsMsDos: the footprint, with SP at its top as MS-DOS starts the
// program there, where the image unpacks below the stack DOS gave it.
// UnderFourKilobytesAsMsDos: a block too small, with SP (and DI, as MS-DOS
// starts a .COM) at its top, under 1000h: FLAGS bits 12-15 of neither.
enum class Memory { All, FootprintLessOne, Footprint, FootprintAsMsDos, UnderFourKilobytesAsMsDos };
constexpr uint16_t UnderFourKilobytes = 0x00FF;

uint16_t ParagraphsGiven(Memory given, uint16_t footprint) {
    switch (given) {
    case Memory::FootprintLessOne:
        return static_cast<uint16_t>(footprint - 1);
    case Memory::UnderFourKilobytesAsMsDos:
        return UnderFourKilobytes;
    default:
        return footprint;
    }
}

struct KwshiftRow {
    E2eCase Row;
    Memory Given;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KwshiftRow; without it a failing row would be printed as raw bytes.
void PrintTo(const KwshiftRow& row, std::ostream* out) { *out << row.Row.Name; }

class DosKwshift : public testing::TestWithParam<KwshiftRow> {};

TEST_P(DosKwshift, MatchesExpected) {
    const KwshiftRow& param = GetParam();
    DosboxOptions options;
    if (param.Given != Memory::All) {
        const uint16_t footprint = FootprintParagraphs();
        ASSERT_GT(footprint, 0) << "kwshift-footprint.txt is missing: build the dos preset";
        options.MemoryParagraphs = ParagraphsGiven(param.Given, footprint);
        options.StackAtBlockTop = param.Given == Memory::FootprintAsMsDos ||
                                  param.Given == Memory::UnderFourKilobytesAsMsDos;
    }
    const E2eResult result = RunInDosboxWith(param.Row, options);
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.Output, param.Row.ExpectedOutput);
    EXPECT_EQ(result.Error, param.Row.ExpectedError);
    EXPECT_EQ(result.ExitCode, param.Row.ExpectedExitCode);
    EXPECT_EQ(result.Ports, param.Row.ExpectedPorts);
    EXPECT_EQ(result.Log, InsideInterruptMask(param.Row.ExpectedPorts));
    ExpectStackWithinReserve(result);
}

INSTANTIATE_TEST_SUITE_P(
    Harness, DosKwshift,
    testing::Values(
        // 84h has no uppercase form under DOSBox's rules, 8Eh only through
        // UCTSR, which is asked only where neither 6520h nor a case-map
        // routine is there (DOS320 N, whose own 1213h UCTSR answers before).
        KwshiftRow{{.Name = "UppercaseThroughMultiplex",
                    .Tail = " /x\x84",
                    .ExpectedOutput = BannerText,
                    .ExpectedError = ErrorReport("Illegal switch", "X\x8E"),
                    .ExpectedExitCode = 1,
                    .LoadUppercaseTsr = true,
                    .DosResidents = {"DOS320 N"}},
                   Memory::All},
        // DOSBox answers 6520h, with ASCII rules: that is what counts.
        KwshiftRow{{.Name = "CountryRulesAnsweredBeforeMultiplex",
                    .Tail = " /x\x84",
                    .ExpectedOutput = BannerText,
                    .ExpectedError = ErrorReport("Illegal switch", "X\x84"),
                    .ExpectedExitCode = 1,
                    .LoadUppercaseTsr = true},
                   Memory::All},
        KwshiftRow{{.Name = "UppercaseThroughCountryRules",
                    .Tail = " /x\x84",
                    .ExpectedOutput = BannerText,
                    .ExpectedError = ErrorReport("Illegal switch", "X\x84"),
                    .ExpectedExitCode = 1},
                   Memory::All},
        KwshiftRow{{.Name = "LowercaseSwitchThroughMultiplex",
                    .Tail = " /iobase=320",
                    .ExpectedOutput = BannerText + RelocationText("0320"),
                    .ExpectedPorts = MoveTo320,
                    .LoadUppercaseTsr = true,
                    .DosResidents = {"DOS320 N"}},
                   Memory::All},
        KwshiftRow{{.Name = "OneParagraphShortOfTheFootprint",
                    .ExpectedError = "\r\nERROR: \aNot enough memory to run KWSHIFT.\r\n",
                    .ExpectedExitCode = 1},
                   Memory::FootprintLessOne},
        // The processor test loads what it tries into FLAGS from CX alone,
        // whatever the other registers DOS started it with.
        KwshiftRow{{.Name = "UnderFourKilobytesWithTheStackAtItsTop",
                    .ExpectedError = "\r\nERROR: \aNot enough memory to run KWSHIFT.\r\n",
                    .ExpectedExitCode = 1},
                   Memory::UnderFourKilobytesAsMsDos},
        KwshiftRow{{.Name = "JustTheFootprint",
                    .ExpectedOutput = BannerText + RelocationText("0320"),
                    .ExpectedPorts = MoveTo320},
                   Memory::Footprint},
        KwshiftRow{{.Name = "JustTheFootprintWithTheStackAtItsTop",
                    .Tail = " /IOBASE=360",
                    .ExpectedOutput = BannerText + RelocationText("0360"),
                    .ExpectedPorts = MoveTo360},
                   Memory::FootprintAsMsDos},
        KwshiftRow{{.Name = "JustTheFootprintUnderV86Monitor",
                    .Tail = " /IOBASE=360",
                    .ExpectedOutput = BannerText + RelocationText("0360"),
                    .ExpectedPorts = MoveTo360,
                    .UnderV86Monitor = true},
                   Memory::FootprintAsMsDos}),
    [](const testing::TestParamInfo<KwshiftRow>& row) { return row.param.Row.Name; });

} // namespace
