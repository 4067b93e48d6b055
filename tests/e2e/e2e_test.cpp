// What the rows of every runner share: how a result is held against the row.
#include "tests/e2e/e2e_test.h"

#include <iomanip>
#include <sstream>

namespace {

// Control bytes spelt out, so a failing comparison shows where they differ.
std::string Visible(const std::string& bytes) {
    std::ostringstream out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n') {
            out << "\\n\n";
        } else if (c < 0x20 || c >= 0x7F) {
            out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << unsigned{c};
        } else {
            out << c;
        }
    }
    return out.str();
}

} // namespace

void ExpectRowResult(const E2eCase& row, const E2eResult& result) {
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(Visible(result.Output), Visible(row.ExpectedOutput)) << "standard output";
    EXPECT_EQ(Visible(result.Error), Visible(row.ExpectedError)) << "standard error";
    EXPECT_EQ(result.ExitCode, row.ExpectedExitCode);
    EXPECT_EQ(result.Ports, row.ExpectedPorts);
}
