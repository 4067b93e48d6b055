// What the utility makes of switches on the command line and in indirect
// files: one table, run over the fake platform by the unit tests
// (app/tests/utility_test.cpp) and on the host binary and in DOSBox by the
// end-to-end tests.
#pragma once

#include "tests/e2e/e2e_case.h"

#include <vector>

extern const std::vector<E2eCase> SwitchRows;
