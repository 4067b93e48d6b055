// The stack KWSHIFT.COM's own code uses, measured in DOS on the rows that go
// deepest (help, error reports, prompts, @ files, long values), one test each;
// the reserve must keep the margin above each. Every DOS row checks its own
// peak too; these also write theirs to a file of their own in
// KWSHIFT_STACK_PEAKS_DIR, from which scripts/test prints the deepest.
#include "tests/e2e/dos_stack.h"
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// One line, "DOS<TAB>peak<TAB>row<TAB>reserve", in a file named after both.
void WritePeak(const std::string& name, int peak, int reserve) {
    const std::string dos = DosChosen();
    std::string file = dos + " " + name + ".txt";
    for (char& c : file) {
        c = c == ' ' ? '-' : c;
    }
    std::filesystem::create_directories(KWSHIFT_STACK_PEAKS_DIR);
    std::ofstream(std::filesystem::path(KWSHIFT_STACK_PEAKS_DIR) / file)
        << dos << '\t' << peak << '\t' << name << '\t' << reserve << '\n';
}

class DosboxStack : public testing::TestWithParam<const char*> {};

TEST_P(DosboxStack, ReserveKeepsTheMarginAboveThePeak) {
    const char* name = GetParam();
    const int reserve = DosStackReserve();
    ASSERT_GT(reserve, 0) << "kwshift-layout.txt names no StackReserve: build the dos preset";
    const E2eCase* row = FindDosRow(name);
    ASSERT_NE(row, nullptr) << name << " is no longer a DOS row: pick another";
    const E2eResult result = RunInDosbox(*row);
    // A row that went another way measured another path.
    ASSERT_EQ(result.ExitCode, row->ExpectedExitCode);
    ASSERT_EQ(result.Output, row->ExpectedOutput);
    ASSERT_GE(result.PeakStack, 0) << "not traced";
    std::printf("KWSHIFT.COM on %s: %s, peak stack %d bytes, %ld instructions\n",
                DosChosen().c_str(), name, result.PeakStack, result.Steps);
    WritePeak(name, result.PeakStack, reserve);
    EXPECT_GE(reserve - result.PeakStack, StackMargin);
}

INSTANTIATE_TEST_SUITE_P(DeepRows, DosboxStack, testing::ValuesIn(DeepRows),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

} // namespace
