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
    EXPECT_EQ(Visible(result.Output), Visible(row.ExpectedOutput)) << "standard output";
    EXPECT_EQ(Visible(result.Error), Visible(row.ExpectedError)) << "standard error";
    EXPECT_EQ(result.ExitCode, row.ExpectedExitCode);
    EXPECT_EQ(result.Ports, row.ExpectedPorts);
}

std::string CrLf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string RelocationText(const char* base) {
    return "\r\n" + CrLf({"The Kelpwire adapter at IOBASE 0300h has been temporarily relocated to",
                          ("IOBASE " + std::string(base) +
                           "h.  You must now run KWCONFIG and select manual configuration")
                              .c_str(),
                          "to make a permanent change to the adapter IOBASE."});
}

TEST_P(HostRun, MatchesExpected) {
    const E2eCase& row = GetParam();
    if (const std::string reason = HostSkipReason(row); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const E2eResult result = RunOnHost(row);
    ExpectRowResult(row, result);
    // Only the host sees the interrupt mask: every port write lies inside it.
    if (!row.ExpectedPorts.empty()) {
        std::vector<std::string> masked{"CLI"};
        masked.insert(masked.end(), row.ExpectedPorts.begin(), row.ExpectedPorts.end());
        masked.push_back("STI");
        EXPECT_EQ(result.Log, masked);
    } else {
        EXPECT_TRUE(result.Log.empty());
    }
}

TEST_P(DosboxRun, MatchesExpected) {
    const E2eCase& row = GetParam();
    ExpectRowResult(row, RunInDosbox(row));
}
