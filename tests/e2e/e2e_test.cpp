#include "tests/e2e/e2e_test.h"

#include "tests/e2e/switch_rows.h"

#include <filesystem>
#include <fstream>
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

std::vector<DosRowSearch>& DosRowTables() {
    static std::vector<DosRowSearch> tables;
    return tables;
}

const E2eCase* FindDosRow(const std::string& name) {
    for (const DosRowSearch& search : DosRowTables()) {
        if (const E2eCase* row = search(name)) {
            return row;
        }
    }
    return nullptr;
}

int DosStackReserve() {
    std::ifstream in(std::filesystem::path(KWSHIFT_COM_PATH).parent_path() / "kwshift-layout.txt");
    std::string name;
    int value = 0;
    while (in >> name >> value) {
        if (name == "StackReserve") {
            return value;
        }
    }
    return 0;
}

void ExpectStackWithinReserve(const E2eResult& result) {
    const int reserve = DosStackReserve();
    ASSERT_GT(reserve, 0) << "kwshift-layout.txt names no StackReserve: build the dos preset";
    ASSERT_GE(result.PeakStack, 0) << "the program was not traced";
    EXPECT_GE(reserve - result.PeakStack, StackMargin)
        << "peak stack " << result.PeakStack << " bytes, stack reserve " << reserve;
}

void ExpectRowResult(const E2eCase& row, const E2eResult& result) {
    EXPECT_EQ(result.HarnessError, "");
    EXPECT_EQ(Visible(result.Output), Visible(row.ExpectedOutput)) << "standard output";
    EXPECT_EQ(Visible(result.Error), Visible(row.ExpectedError)) << "standard error";
    EXPECT_EQ(result.ExitCode, row.ExpectedExitCode);
    EXPECT_EQ(result.Ports, row.ExpectedPorts);
}

TEST_P(HostRun, MatchesExpected) {
    const E2eCase& row = GetParam();
    if (const std::string reason = HostSkipReason(row); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const E2eResult result = RunOnHost(row);
    ExpectRowResult(row, result);
    // The host logs the interrupt mask too: every port write lies inside it.
    EXPECT_EQ(result.Log, InsideInterruptMask(row.ExpectedPorts));
}

TEST_P(DosboxRun, MatchesExpected) {
    const E2eCase& row = GetParam();
    const E2eResult result = RunInDosbox(row);
    ExpectRowResult(row, result);
    // The trace sees the interrupt flag at each write of the program's own code.
    EXPECT_EQ(result.Log, InsideInterruptMask(row.ExpectedPorts));
    ExpectStackWithinReserve(result);
}

// The unit tests run the same table over the fake platform.
INSTANTIATE_E2E_ROWS(Switches, SwitchRows);
