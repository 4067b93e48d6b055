// The rows in DOS: every table's DosRun instantiation runs here.
#include "tests/e2e/dos_stack.h"
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

TEST_P(DosRun, MatchesExpected) {
    const E2eCase& row = GetParam();
    const E2eResult result = RunInDosbox(row);
    ExpectRowResult(row, result);
    // The trace sees the interrupt flag at each write of the program's own code.
    EXPECT_EQ(result.Log, InsideInterruptMask(row.ExpectedPorts));
    ExpectStackWithinReserve(result);
}

// The tables' host instantiations run in e2e_host_tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HostRun);
