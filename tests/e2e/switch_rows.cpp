// The switch rows that the unit tests run over the fake platform, end to end.
#include "tests/e2e/e2e_test.h"
#include "tests/e2e/switch_row_table.h"

INSTANTIATE_E2E_ROWS(Switches, SwitchRows);
