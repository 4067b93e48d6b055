// The utility's entry and the adapter relocation.
#pragma once

#include <stdint.h>

// Each platform's start-up calls this; C linkage lets the DOS stub call it by
// its plain name.
extern "C" [[noreturn]] void RunUtility();

// Writes the adapter's registers, with interrupts masked, to move it to newBase.
void RelocateAdapter(uint16_t newBase);

// Four uppercase hexadecimal digits at destination, no terminator.
void PutHexWord(uint16_t value, char* destination);
