// Conversion of the text after a switch name, range check and store.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

// Longest Choice value; the value shares its area with the choice line buffer.
inline constexpr uint16_t ChoiceValueCapacity = 255;

struct NumberResult {
    SwitchStatus Status;
    uint16_t Value;
};

// rest: the argument's text after the entry's name.
SwitchStatus ApplySwitchValue(const SwitchEntry& entry, const char* rest);

NumberResult ParseHex(const char* text);
NumberResult ParseDecimal(const char* text);

// Reads at most Maximum bytes of the file into the target, then a NUL. A
// failed read fails with CannotRead, the target holding what DOS left there.
SwitchStatus LoadByteFile(const SwitchEntry& entry, const char* fileName);
