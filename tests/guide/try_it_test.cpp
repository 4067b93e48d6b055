// scripts/run-in-dosbox as the README has a newcomer run it: its exit code is
// the program's, its standard input reaches a prompt, its drive C holds the
// guide's LAB.CFG and the user's own files, a key read with nothing to read
// ends it at once, and it shows only the run. Each run sets up and builds as
// the script does (a no-op once built), so these run one at a time.
#include "tests/e2e/file_bytes.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = KWSHIFT_SOURCE_DIR;

struct ScriptRun {
    std::string Output; // standard output and standard error, CRs dropped
    int ExitCode = -1;
    double Seconds = 0;
};

// Runs the shell command in the source folder, "$RUN" naming the script.
ScriptRun RunShell(const std::string& command) {
    const std::string full =
        "cd '" + SourceDir.string() + "' && RUN=scripts/run-in-dosbox && { " + command + "; } 2>&1";
    ScriptRun run;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "popen failed: " << full;
        return run;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        for (size_t i = 0; i < count; ++i) {
            if (buffer[i] != '\r') {
                run.Output += buffer[i];
            }
        }
    }
    const int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// The text as one word of a shell command.
std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// The command run in a terminal of its own, as typed there.
std::string InATerminal(const std::string& command) {
    return "script -qec " + ShellWord(command) + " /dev/null </dev/null";
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct ExitCase {
    const char* Name;
    const char* Switches;
    int ExitCode;
    const char* Shown; // a line of what the program did
};

void PrintTo(const ExitCase& row, std::ostream* out) { *out << row.Name; }

class TryItScriptExit : public testing::TestWithParam<ExitCase> {};

// The run alone: no set-up or build output before it, and the program's code.
TEST_P(TryItScriptExit, IsTheProgramsAndShowsOnlyTheRun) {
    const ExitCase& row = GetParam();
    const ScriptRun run = RunShell("\"$RUN\" " + std::string(row.Switches) + " </dev/null");
    EXPECT_EQ(run.ExitCode, row.ExitCode) << run.Output;
    EXPECT_EQ(run.Output.rfind("--- standard output (", 0), 0u) << run.Output;
    EXPECT_TRUE(Holds(run.Output, "--- exit code: " + std::to_string(row.ExitCode) + " ---\n"))
        << run.Output;
    EXPECT_TRUE(Holds(run.Output, row.Shown)) << run.Output;
}

INSTANTIATE_TEST_SUITE_P(
    TryIt, TryItScriptExit,
    testing::Values(ExitCase{"Moved", "/IOBASE=340", 0, "\nOUT 0340 21\n"},
                    ExitCase{"Refused", "/IOBASE=999", 1, "Switch value not in range - IOBASE=999"},
                    ExitCase{"Help", "/?", 0, "Valid command line switches:"},
                    ExitCase{"SampleIndirectFile", "/@LAB.CFG", 0, "\nOUT 0340 21\n"}),
    [](const testing::TestParamInfo<ExitCase>& row) { return std::string(row.param.Name); });

// A file with <, and a pipe, give the prompts their replies.
TEST(TryItScript, StandardInputRepliesToPrompts) {
    const TempFolder folder("kwshift-try-it");
    ASSERT_FALSE(folder.Path.empty());
    WriteFile(folder.Path / "ANSWER.TXT", "iobase=360\r\n");
    const ScriptRun fromFile =
        RunShell("\"$RUN\" \"?'Switch: '\" < '" + (folder.Path / "ANSWER.TXT").string() + "'");
    EXPECT_EQ(fromFile.ExitCode, 0) << fromFile.Output;
    EXPECT_TRUE(Holds(fromFile.Output, "Switch: \nThe Kelpwire adapter")) << fromFile.Output;
    EXPECT_TRUE(Holds(fromFile.Output, "\nOUT 0360 21\n")) << fromFile.Output;

    // As the README has it, and into a hidden reply.
    const ScriptRun fromEcho = RunShell("echo 340 | \"$RUN\" \"/IOBASE=?'Base: '\"");
    EXPECT_EQ(fromEcho.ExitCode, 0) << fromEcho.Output;
    EXPECT_TRUE(Holds(fromEcho.Output, "\nOUT 0340 21\n")) << fromEcho.Output;
    const ScriptRun fromPipe = RunShell("printf '320' | \"$RUN\" \"/IOBASE=^'Base: '\"");
    EXPECT_EQ(fromPipe.ExitCode, 0) << fromPipe.Output;
    EXPECT_TRUE(Holds(fromPipe.Output, "\nOUT 0320 21\n")) << fromPipe.Output;
}

// KWSHIFT_RUN_FILES: its files go on drive C, its LAB.CFG in place of the
// sample's; a KWSHIFT.COM of its own is left out for the build's.
TEST(TryItScript, TakesTheUsersOwnFiles) {
    const TempFolder folder("kwshift-try-it");
    ASSERT_FALSE(folder.Path.empty());
    WriteFile(folder.Path / "MY.CFG", "/@LAB.CFG\r\n");
    WriteFile(folder.Path / "LAB.CFG", "/IOBASE=320\r\n");
    WriteFile(folder.Path / "KWSHIFT.COM", "not a program");
    const ScriptRun run =
        RunShell("KWSHIFT_RUN_FILES='" + folder.Path.string() + "' \"$RUN\" /@MY.CFG </dev/null");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(Holds(run.Output, "KWSHIFT.COM from KWSHIFT_RUN_FILES left out")) << run.Output;
    EXPECT_TRUE(Holds(run.Output, "\nOUT 0320 21\n")) << run.Output;
}

// From a terminal no key can reach the program: a key read ends the run at
// once (the emulator's own time-out is 30 s) and says where keys can be typed.
TEST(TryItScript, EndsAtAKeyReadFromATerminal) {
    for (const char* prompt : {"?'Switch: '", "/IOBASE=^'Base: '"}) {
        const ScriptRun run = RunShell(InATerminal("scripts/run-in-dosbox " + ShellWord(prompt)));
        EXPECT_EQ(run.ExitCode, 2) << prompt << "\n" << run.Output;
        EXPECT_TRUE(Holds(run.Output, "no key can be typed here")) << run.Output;
        EXPECT_TRUE(Holds(run.Output, "scripts/dosbox-window")) << run.Output;
        EXPECT_LT(run.Seconds, 20.0) << prompt;
    }
    const ScriptRun noPrompt = RunShell(InATerminal("scripts/run-in-dosbox /IOBASE=360"));
    EXPECT_EQ(noPrompt.ExitCode, 0) << noPrompt.Output;
    EXPECT_TRUE(Holds(noPrompt.Output, "\nOUT 0360 21\n")) << noPrompt.Output;
}

// What the runner cannot run is its own failure, not the program's: 2.
TEST(TryItScript, ExitsWith2WhenItCannotRunTheProgram) {
    const ScriptRun run = RunShell("\"$RUN\" /IOBASE=340" + std::string(130, 'x') + " </dev/null");
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    EXPECT_TRUE(Holds(run.Output, "a DOS command tail holds at most 127 bytes")) << run.Output;
}

} // namespace
