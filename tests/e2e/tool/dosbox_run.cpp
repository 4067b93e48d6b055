// Runs KWSHIFT.COM once in DOSBox with the switches given and shows what it
// did: standard output, standard error, the exit code, the port writes, the
// traced order of CLI, OUT and STI, and the stack it used.
#include "tests/e2e/dosbox_runner.h"

#include <cstdio>
#include <string>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    E2eCase row;
    row.Name = "dosbox_run";
    for (int i = 1; i < argc; ++i) {
        row.Tail += ' ';
        row.Tail += argv[i];
    }
    const E2eResult result = RunInDosbox(row);
    if (!result.HarnessError.empty()) {
        std::fprintf(stderr, "%s\n", result.HarnessError.c_str());
        return 2;
    }
    Show("standard output", result.Output);
    Show("standard error", result.Error);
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
    return result.ExitCode < 0 ? 2 : 0;
}
