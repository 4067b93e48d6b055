#include "tests/e2e/e2e_test.h"

namespace {

const E2eCase SpineRows[] = {
    {.Name = "NoSwitchesMovesToDefaultBase",
     .Tail = "",
     .ExpectedOutput = BannerText + RelocationText("0320"),
     .ExpectedPorts = {"OUT 0300 E1", "OUT 0309 09", "OUT 0320 21"}},
};

INSTANTIATE_E2E_ROWS(Spine, SpineRows);

} // namespace
