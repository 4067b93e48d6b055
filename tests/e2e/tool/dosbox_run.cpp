// Runs KWSHIFT.COM once in DOSBox with the switches given and shows what it
// did: standard output, standard error, the exit code, the port writes, the
// traced order of CLI, OUT and STI, and the stack it used. Standard input,
// when it is not a terminal, is the program's; from a terminal no key can
// reach the program, so a run that reads one ends there and says so. The
// contents of the folder KWSHIFT_RUN_DRIVE names go on drive C beside it.
// Exits with the program's exit code, or 2 when it could not be run to its end.
#include "tests/e2e/dosbox_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int NotRunToItsEnd = 2;

// Set by KEYWAIT.COM (tests/dos) when the program read the keyboard.
constexpr const char* KeyWaitMark = "KEYWAIT.TXT";

void Show(const char* heading, const std::string& bytes) {
    std::printf("--- %s (%zu bytes) ---\n", heading, bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\r') {
            continue; // DOS line ends show as plain lines here
        }
        if (c == '\a') {
            std::fputs("<BEL>", stdout);
        } else if (c != '\n' && (c < 0x20 || c >= 0x7F)) {
            std::printf("<%02X>", c);
        } else {
            std::putchar(c);
        }
    }
    if (!bytes.empty() && bytes.back() != '\n') {
        std::putchar('\n');
    }
}

// All of standard input; false when there is none to read (a terminal, or closed).
bool ReadStandardInput(std::string& input) {
    if (isatty(STDIN_FILENO) != 0) {
        return false;
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        input.append(buffer, static_cast<size_t>(count));
    }
    return count == 0;
}

int Run(int argc, char** argv) {
    E2eCase row;
    row.Name = "dosbox_run";
    for (int i = 1; i < argc; ++i) {
        row.Tail += ' ';
        row.Tail += argv[i];
    }
    row.HasInput = ReadStandardInput(row.Input);
    if (!row.HasInput) {
        row.DosResidents = {"KEYWAIT.COM"};
    }
    DosboxOptions options;
    if (const char* drive = getenv("KWSHIFT_RUN_DRIVE"); drive != nullptr && *drive != '\0') {
        options.DriveCContents = drive;
    }
    const E2eResult result = RunInDosboxWith(row, options);
    if (!result.HarnessError.empty()) {
        std::fprintf(stderr, "%s\n", result.HarnessError.c_str());
        return NotRunToItsEnd;
    }
    Show("standard output", result.Output);
    Show("standard error", result.Error);
    if (result.HarnessFiles.contains(KeyWaitMark)) {
        std::printf("--- KWSHIFT.COM waits for a key, and no key can be typed here ---\n"
                    "Give the reply on standard input (a file with <, or a pipe), or run\n"
                    "KWSHIFT in a DOSBox window, where you can type: scripts/dosbox-window\n");
        return NotRunToItsEnd;
    }
    std::printf("--- exit code: %d ---\n", result.ExitCode);
    std::printf("--- port writes DOSBox saw: %zu ---\n", result.Ports.size());
    for (const std::string& port : result.Ports) {
        std::printf("%s\n", port.c_str());
    }
    std::printf("--- traced: CLI, OUT and STI of its own code, in order ---\n");
    for (const std::string& line : result.Log) {
        std::printf("%s\n", line.c_str());
    }
    std::printf("--- peak stack: %d bytes, %ld instructions ---\n", result.PeakStack, result.Steps);
    return result.ExitCode < 0 ? NotRunToItsEnd : result.ExitCode;
}

} // namespace

// The user's run is no test's: it has a boot of its own.
std::filesystem::path SharedBootFolder(DosEmulator /*emulator*/) { return {}; }

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dosbox_run: %s\n", error.what());
        return NotRunToItsEnd;
    }
}
