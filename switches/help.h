// The help listing, built from the switch table alone, on the normal channel.
#pragma once

#include "switches/switch_table.h"

void ShowSwitchHelp(SwitchTable table);
void ShowSwitchEntry(const SwitchEntry& entry);
