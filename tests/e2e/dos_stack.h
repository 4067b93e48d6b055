// The stack KWSHIFT.COM's own code uses in DOS, against the reserve the DOS
// build gave it.
#pragma once

#include "tests/e2e/e2e_case.h"

// Hardware interrupt handlers and resident programs run on the program's
// stack too: the reserve keeps this much above what the program used.
constexpr int StackMargin = 512;
// The stack reserve of KWSHIFT.COM, in bytes, as the DOS build set it.
int DosStackReserve();
void ExpectStackWithinReserve(const E2eResult& result);
