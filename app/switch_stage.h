// The utility's switches and what it does with them.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

inline constexpr uint16_t IndirectCapacity = 1000;
extern char IndirectArea[IndirectCapacity + 1];

extern const SwitchEntry UtilitySwitches[];

// Returns only when the relocation is to go ahead; ends the program otherwise.
void RunSwitchStage();
