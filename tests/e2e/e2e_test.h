// The two ways every row runs: on the host binary (fixture HostRun) and in
// DOS (DosRun). A row file instantiates its table for both:
//   INSTANTIATE_E2E_ROWS(Prompts, PromptRows);
// Each runner has an executable of its own, whose CTest label is its stage of
// the test command (tests/e2e/CMakeLists.txt); a fixture's rows run in the one
// that defines its test, host_rows_test.cpp or dos_rows_test.cpp, and a test
// that calls a runner (host_runner.h, dosbox_runner.h) links only into that
// runner's executable.
#pragma once

#include "tests/e2e/e2e_case.h"
#include "tests/expected_texts.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

#include <string>

class HostRun : public testing::TestWithParam<E2eCase> {};
class DosRun : public testing::TestWithParam<E2eCase> {};

#define INSTANTIATE_E2E_ROWS(prefix, rows)                                                         \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowName());                 \
    INSTANTIATE_TEST_SUITE_P(prefix, DosRun, testing::ValuesIn(rows), RowName())

// Rows that DOS cannot express (closed or failing handles, say) run on the host alone.
#define INSTANTIATE_HOST_E2E_ROWS(prefix, rows)                                                    \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowName())

// A switch prompt, typed ('?') or hidden ('^'), that standard input gives no
// reply: an empty file (File), or none at all. The empty reply ends the
// switches before /IOBASE=340, so the adapter goes to the default base.
inline E2eCase PromptWithoutReply(const std::string& name, char kind, E2eStream input) {
    return {.Name = name,
            .Tail = std::string(" ") + kind + "'Switch: ' /IOBASE=340",
            .HasInput = input == E2eStream::File,
            .ExpectedOutput = BannerText + "Switch: " + RelocationText("0320"),
            .ExpectedError = kind == '^' ? "\r\n" : "", // the end of the hidden echo
            .ExpectedPorts = MoveTo320,
            .StandardInput = input};
}

// Output, error, exit code and port writes as the row expects them.
void ExpectRowResult(const E2eCase& row, const E2eResult& result);
