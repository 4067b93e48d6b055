// The stack KWSHIFT.COM's own code uses, measured in DOS on the rows that go
// deepest (help, error reports, prompts, @ files, long values) and printed;
// the reserve must keep the margin above the deepest. Every DOS row checks
// its own peak too.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* DeepRows[] = {
    "HelpSlashQuestion",
    "IobaseOutOfRange",
    "HiddenChoiceValueWithBackspace",
    "HiddenThenTypedShareTheInput",
    "ChainOfSixteenIndirectFiles",
    "LoopingIndirectFiles",
    "BytesC0ToFFInQuotedValue",
    "TypedReplyPastTheCapacity",
};

TEST(DosboxStack, ReserveKeepsTheMarginAboveThePeak) {
    const int reserve = DosStackReserve();
    ASSERT_GT(reserve, 0) << "kwshift-layout.txt names no StackReserve: build the dos preset";
    int peak = 0;
    std::string deepest;
    for (const char* name : DeepRows) {
        const E2eCase* row = FindDosRow(name);
        ASSERT_NE(row, nullptr) << name << " is no longer a DOS row: pick another";
        const E2eResult result = RunInDosbox(*row);
        // A row that went another way measured another path.
        ASSERT_EQ(result.ExitCode, row->ExpectedExitCode) << name;
        ASSERT_EQ(result.Output, row->ExpectedOutput) << name;
        ASSERT_GE(result.PeakStack, 0) << name << " was not traced";
        std::printf("%-34s peak stack %4d bytes, %6ld instructions\n", name, result.PeakStack,
                    result.Steps);
        if (result.PeakStack > peak) {
            peak = result.PeakStack;
            deepest = name;
        }
    }
    std::printf("KWSHIFT.COM on %s: peak stack %d bytes (%s), stack reserve %d bytes, margin %d\n",
                (std::string(EmulatorChosen() == DosEmulator::DosboxX ? "DOSBox-X" : "DOSBox") +
                 (getenv("KWSHIFT_DOSBOX_HOSTILE") != nullptr ? " under HOSTILE" : ""))
                    .c_str(),
                peak, deepest.c_str(), reserve, reserve - peak);
    EXPECT_GE(reserve - peak, StackMargin);
}

} // namespace
