// Which table entry an argument names: whole names first, in table order, then
// abbreviations that must be unique among all entries.
#pragma once

#include "switches/switch_table.h"

struct LookupResult {
    SwitchStatus Status;
    const SwitchEntry* Entry; // the matched entry, or the table's end marker
};

LookupResult LookupSwitch(const char* argument, SwitchTable table);

// When the argument begins with the entry's whole name, the result of applying
// the rest to the entry; otherwise failure with IllegalSwitch.
SwitchStatus MatchWholeName(const char* argument, const SwitchEntry& entry);
