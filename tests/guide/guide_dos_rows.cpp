// What the guide says KWSHIFT does that only DOS can run: an answer file made
// by DOS's own ECHO, a second run, KWSHIFT.COM copied into a folder on the
// PATH, and its batch-file example with IF ERRORLEVEL. In the DOS rows'
// executable, so that it runs in DOSBox and on DOSBox-X alike.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"
#include "tests/e2e/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

std::string SampleIndirectFile() { return ReadFile(KWSHIFT_SAMPLE_PATH); }

// The answer file made as the guide says, by DOS's own ECHO.
TEST(GuideDos, EchoMakesAValueReply) {
    const E2eCase row = {.Name = "EchoMadeValueReply",
                         .Tail = " /IOBASE=?'Base: '",
                         .ExpectedOutput = BannerText + "Base: " + RelocationText("0340"),
                         .ExpectedPorts = MoveTo340};
    DosboxOptions options;
    options.CommandsFirst = {"ECHO 340>E2E\\STDIN.TXT"};
    ExpectRowResult(row, RunInDosboxWith(row, options));
}

// The adapter has gone to 0340h; the second run writes to 0300h all the same.
TEST(GuideDos, SecondRunWritesTo0300AgainAndReportsTheMove) {
    const E2eCase row = {.Name = "SecondRun",
                         .Tail = " /IOBASE=360",
                         .ExpectedOutput = BannerText + RelocationText("0360"),
                         .ExpectedPorts = MoveTo360};
    DosboxOptions options;
    options.EarlierTails = {" /IOBASE=340"};
    const E2eResult result = RunInDosboxWith(row, options);
    ExpectRowResult(row, result);
    ASSERT_EQ(result.EarlierRuns.size(), 1u);
    const E2eCase first = {.ExpectedOutput = BannerText + RelocationText("0340"),
                           .ExpectedPorts = MoveTo340};
    ExpectRowResult(first, result.EarlierRuns[0]);
}

// KWSHIFT.COM and LAB.CFG copied into C:\KELPWIRE, on the PATH, and run by
// name from another folder, as INSTALLING has it.
// DOSBox runs it, plain and under HOSTILE. DOSBox-X's own shell crashes now
// and then on these lines ("null function or function signature mismatch"),
// with KWSHIFT.COM and as often with the test helper PROBE.COM in its place.
TEST(GuideDos, CopiedIntoAFolderOnThePathRunsFromAnyFolder) {
    if (EmulatorChosen() == DosEmulator::DosboxX) {
        GTEST_SKIP() << "DOSBox-X's shell crashes now and then on a PATH run redirected";
    }
    namespace fs = std::filesystem;
    const TempFolder folder("kwshift-path");
    ASSERT_FALSE(folder.Path.empty());
    const fs::path& drive = folder.Path;
    fs::create_directories(drive / "KELPWIRE");
    fs::create_directories(drive / "WORK");
    WriteFile(drive / "KELPWIRE" / "KWSHIFT.COM", ReadFile(KWSHIFT_COM_PATH));
    WriteFile(drive / "KELPWIRE" / "LAB.CFG", SampleIndirectFile());
    const E2eCase row = {.Name = "OnThePath"};
    DosboxOptions options;
    options.ProgramPath = ""; // no C:\KWSHIFT.COM to fall back on
    options.DriveCContents = drive.string();
    // MD, not ECHO with >: a redirection makes its file whatever IF finds.
    options.CommandsInstead = {"PATH C:\\KELPWIRE", "CD WORK",
                               "KWSHIFT /@C:\\KELPWIRE\\LAB.CFG > C:\\E2E\\OUT.TXT",
                               "IF ERRORLEVEL 1 MD C:\\E2E\\FAILED", "CD \\"};
    E2eResult result = RunInDosboxWith(row, options);
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.HarnessFiles["OUT.TXT"], BannerText + RelocationText("0340"));
    EXPECT_EQ(result.HarnessFiles.count("FAILED"), 0u) << "exit code 1 or more";
    if (options.Emulator == DosEmulator::Dosbox) {
        EXPECT_EQ(result.Ports, MoveTo340);
    }
}

// The guide's batch file, as its indented lines after "@ECHO OFF" give it.
std::string GuideBatchFile() {
    std::istringstream guide(ReadFile(KWSHIFT_GUIDE_PATH));
    std::string batch;
    bool inside = false;
    for (std::string line; std::getline(guide, line, '\n');) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        inside = inside || line == "    @ECHO OFF";
        if (inside && line.rfind("    ", 0) != 0) {
            break;
        }
        if (inside) {
            batch += line.substr(4) + "\r\n";
        }
    }
    return batch;
}

struct BatchRun {
    const char* Name;
    const char* Switches; // in place of the example's
    bool RunsKwconfig;
    std::vector<std::string> Ports;
};

void PrintTo(const BatchRun& run, std::ostream* out) { *out << run.Name; }

class GuideDosBatch : public testing::TestWithParam<BatchRun> {};

// KWCONFIG here is a batch file that leaves a mark; the shell goes on after
// the example only when neither loops or hangs.
TEST_P(GuideDosBatch, RunsKwconfigOnlyAfterAMove) {
    const BatchRun& run = GetParam();
    std::string batch = GuideBatchFile();
    const std::string example = "KWSHIFT /IOBASE=340\r\n";
    const size_t at = batch.find(example);
    ASSERT_NE(at, std::string::npos) << "the guide's batch file:\n" << batch;
    ASSERT_NE(batch.find("IF ERRORLEVEL 1 GOTO"), std::string::npos) << batch;
    batch.replace(at, example.size(), std::string("KWSHIFT") + run.Switches + "\r\n");
    const E2eCase row = {
        .Name = run.Name,
        .Files = {{"MOVE.BAT", batch}, {"KWCONFIG.BAT", "@ECHO ran>E2E\\KWCONFIG.TXT\r\n"}}};
    DosboxOptions options;
    options.CommandsInstead = {"CALL MOVE.BAT", "ECHO done>E2E\\DONE.TXT"};
    const E2eResult result = RunInDosboxWith(row, options);
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(result.HarnessFiles.count("DONE.TXT"), 1u) << "the batch file did not end";
    EXPECT_EQ(result.HarnessFiles.count("KWCONFIG.TXT"), run.RunsKwconfig ? 1u : 0u);
    // Only DOSBox logs the port writes of a program that RUNCAP does not run.
    if (options.Emulator == DosEmulator::Dosbox) {
        EXPECT_EQ(result.Ports, run.Ports);
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideDosBatch,
                         testing::Values(BatchRun{"AsWritten", " /IOBASE=340", true, MoveTo340},
                                         BatchRun{"WithoutSwitches", "", true, MoveTo320},
                                         BatchRun{"RefusedSwitch", " /IOBASE=300", false, {}}),
                         [](const testing::TestParamInfo<BatchRun>& run) {
                             return std::string(run.param.Name);
                         });

} // namespace
