// The utility's switches and what it does with them.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

extern uint16_t AdapterBase;  // where the adapter is moved to
extern uint8_t HelpRequested; // set by HELP and ?

inline constexpr uint16_t IndirectCapacity = 1000;
extern char IndirectArea[IndirectCapacity + 1];

extern const SwitchEntry UtilitySwitches[];

// Returns only when the relocation is to go ahead; ends the program otherwise.
void RunSwitchStage();
