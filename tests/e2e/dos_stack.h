// The stack KWSHIFT.COM's own code uses in DOS, against the reserve the DOS
// build gave it.
#pragma once

#include "tests/e2e/e2e_case.h"

// Hardware interrupt handlers and resident programs run on the program's
// stack too: the reserve must keep the linker's InterruptRoom above the peak
// the row's trace measured. Each traced row's peak is also written to a file
// of its own in KWSHIFT_STACK_PEAKS_DIR, from which scripts/test prints the
// deepest in each DOS.
void ExpectStackWithinReserve(const E2eResult& result);
