// Placeholder until the DOSBox runner lands: every DOSBox row fails.
#include "tests/e2e/e2e_case.h"

#include <gtest/gtest.h>

E2eResult RunInDosbox(const E2eCase&) {
    ADD_FAILURE() << "the DOSBox runner is not built yet";
    return {};
}
