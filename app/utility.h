// The utility's entry and the adapter relocation.
#pragma once

#include <stdint.h>

extern uint16_t AdapterBase;  // where the adapter is moved to
extern uint8_t HelpRequested; // set by HELP and ?

[[noreturn]] void RunUtility();

// Writes the adapter's registers, with interrupts masked, to move it to newBase.
void RelocateAdapter(uint16_t newBase);

// Four uppercase hexadecimal digits at destination, no terminator.
void PutHexWord(uint16_t value, char* destination);
