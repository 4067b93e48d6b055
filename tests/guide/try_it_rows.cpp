// What scripts/run-in-dosbox stands on, run in DOSBox and on DOSBox-X: with
// no input to give, KEYWAIT.COM ends a run at its first key read and marks
// it, and leaves runs that read no key, or read a redirected input, alone.
// Built into the DOS rows' executable, whose runner they use.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Mark = "KEYWAIT.TXT";
constexpr int WaitedExitCode = 255;

E2eCase WithKeyWait(E2eCase row) {
    row.DosResidents = {"KEYWAIT.COM"};
    return row;
}

// A ? prompt reads handle 0 (int 21h 3Fh), a ^ prompt a key at a time (08h):
// from the console, KEYWAIT ends those runs. Replies from a file or from NUL,
// and no prompt at all, give the program's own result.
const E2eCase Rows[] = {
    {.Name = "TypedSwitchPrompt",
     .Tail = " ?'Switch: ' /IOBASE=340",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedExitCode = WaitedExitCode},
    {.Name = "HiddenSwitchPrompt",
     .Tail = " ^'Switch: '",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedExitCode = WaitedExitCode},
    {.Name = "TypedValuePrompt",
     .Tail = " /IOBASE=?'Base: '",
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedExitCode = WaitedExitCode},
    {.Name = "NoPrompt",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "TypedReplyFromAFile",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "iobase=360\r\n",
     .ExpectedOutput = BannerText + "Switch: " + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "HiddenReplyFromAFile",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .Input = "320\r",
     .ExpectedOutput = BannerText + "Base: " + "\x04\x04\x04" + RelocationText("0320"),
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo320},
    PromptWithoutReply("HiddenPromptFromNul", '^', E2eStream::NullDevice),
};

class TryItDosKeywait : public testing::TestWithParam<E2eCase> {};

// The mark is left exactly when KEYWAIT ended the run, with its exit code.
TEST_P(TryItDosKeywait, EndsOnlyAKeyReadFromTheConsole) {
    const E2eCase row = WithKeyWait(GetParam());
    const E2eResult result = RunInDosbox(row);
    ExpectRowResult(row, result);
    EXPECT_EQ(result.HarnessFiles.count(Mark), row.ExpectedExitCode == WaitedExitCode ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(TryIt, TryItDosKeywait, testing::ValuesIn(Rows), RowName());

} // namespace
