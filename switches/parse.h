// The switch processor's entry points for a program.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

inline constexpr uint16_t ArgumentCapacity = 128;

// Parses the command tail against table, after skipping skipCount arguments.
// The first failure is reported on standard error before it returns false.
bool ParseSwitches(SwitchTable table, uint16_t skipCount);

// The same over a NUL-terminated text of the caller's.
bool ParseSwitchText(const char* text, SwitchTable table, uint16_t skipCount);

// Copies the command tail into buffer (CommandTailCapacity + 1 bytes) with a NUL.
void FetchCommandTail(char* buffer);

void ReportSwitchError(SwitchError code, const SwitchEntry& entry, const char* argument);
