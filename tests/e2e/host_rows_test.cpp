// The rows on the host binary: every table's HostRun instantiation runs here.
#include "tests/e2e/e2e_test.h"
#include "tests/e2e/host_runner.h"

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

// The tables' DOS instantiations run in e2e_dos_tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DosRun);
