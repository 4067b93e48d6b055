// The two ways every row runs: on the host binary and in DOSBox. A row file
// instantiates its table for both:
//   INSTANTIATE_E2E_ROWS(Prompts, PromptRows);
#pragma once

#include "tests/e2e/e2e_case.h"
#include "tests/expected_texts.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

class HostRun : public testing::TestWithParam<E2eCase> {};
class DosboxRun : public testing::TestWithParam<E2eCase> {};

#define INSTANTIATE_E2E_ROWS(prefix, rows)                                                         \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowName());                 \
    INSTANTIATE_TEST_SUITE_P(prefix, DosboxRun, testing::ValuesIn(rows), RowName())

// Rows that DOS cannot express (closed or failing handles, say) run on the host alone.
#define INSTANTIATE_HOST_E2E_ROWS(prefix, rows)                                                    \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowName())

// Output, error, exit code and port writes as the row expects them.
void ExpectRowResult(const E2eCase& row, const E2eResult& result);
