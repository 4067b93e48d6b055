// The DOS runner's own knobs, beyond what a row says; for its self-test.
#pragma once

#include "tests/e2e/e2e_case.h"

#include <stdint.h>

#include <string>

struct DosboxOptions {
    std::string ProgramPath = KWSHIFT_COM_PATH; // the .COM to run, as KWSHIFT.COM
    uint16_t MemoryParagraphs = 0;              // memory left for it, PSP included; 0: all
    // A 386 by default: DOSBox then refuses the instructions a 486 added.
    std::string CpuType = "386";
};

E2eResult RunInDosboxWith(const E2eCase& row, const DosboxOptions& options);
