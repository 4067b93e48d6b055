// KWSHIFT.COM on the processors DOSBox-X emulates: before the 386 it refuses
// (the refusal on standard error, exit code 1, nothing else written, no port
// touched); from the 386 on it runs. Always on DOSBox-X: Debian's DOSBox has
// nothing older than a 386.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

namespace {

const std::string ProcessorRefusal = "\r\nERROR: \aKWSHIFT needs an 80386 or later processor.\r\n";

struct ProcessorRow {
    const char* CpuType; // DOSBox-X's cputype
    bool Runs;
    bool MathPresent = false; // a coprocessor fitted: MP set, as the BIOS sets it
};

void PrintTo(const ProcessorRow& processor, std::ostream* out) { *out << processor.CpuType; }

class EmulatedProcessor : public testing::TestWithParam<ProcessorRow> {};

TEST_P(EmulatedProcessor, RefusesBeforeThe386) {
    const ProcessorRow& processor = GetParam();
    DosboxOptions options;
    options.Emulator = DosEmulator::DosboxX;
    options.CpuType = processor.CpuType;
    options.MathPresent = processor.MathPresent;
    const E2eCase row = processor.Runs
                            ? E2eCase{.Name = "Runs",
                                      .Tail = " /IOBASE=340",
                                      .ExpectedOutput = BannerText + RelocationText("0340"),
                                      .ExpectedPorts = MoveTo340}
                            : E2eCase{.Name = "Refused",
                                      .Tail = " /IOBASE=340",
                                      .ExpectedError = ProcessorRefusal,
                                      .ExpectedExitCode = 1};
    const E2eResult result = RunInDosboxWith(row, options);
    ExpectRowResult(row, result);
    // The trace would show any port write, masked or not.
    EXPECT_EQ(result.Log, InsideInterruptMask(row.ExpectedPorts));
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, EmulatedProcessor,
    testing::Values(ProcessorRow{"8086", false}, ProcessorRow{"8086_prefetch", false},
                    ProcessorRow{"80186", false}, ProcessorRow{"80186_prefetch", false},
                    ProcessorRow{"286", false}, ProcessorRow{"286_prefetch", false},
                    ProcessorRow{"286", false, true}, ProcessorRow{"386", true},
                    ProcessorRow{"386", true, true}, ProcessorRow{"486", true},
                    ProcessorRow{"pentium", true}),
    [](const testing::TestParamInfo<ProcessorRow>& processor) {
        return "Cputype" + std::string(processor.param.CpuType) +
               (processor.param.MathPresent ? "WithCoprocessor" : "");
    });

// A real 286 reads SMSW's reserved bits as 1, which DOSBox-X's does not; the
// trace's own trap flag stays out of what PUSHF shows; a program that sets
// the flag itself is reported.
TEST(EmulatedProcessorTrace, KeepsTheProcessorAsUntraced) {
    DosboxOptions options{std::string(KWSHIFT_DOS_HELPERS_DIR) + "/TRAPME.COM"};
    options.Emulator = DosEmulator::DosboxX;
    options.CpuType = "286";
    const E2eResult result = RunInDosboxWith({.Name = "TrapMe"}, options);
    EXPECT_EQ(result.ExitCode, 2) << "1: PUSHF showed the trace's trap flag; 2: SMSW as a 286's";
    EXPECT_EQ(result.HarnessError, "the program loaded the trap flag itself");
}

} // namespace
