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

// Each indirect file replaces the text being parsed, so a chain that leads
// back to a file already read would never end. A parse follows at most this
// many indirect files: it sets IndirectFilesLeft and counts each one it
// follows, and the one after the last is refused before it is opened.
inline constexpr uint8_t IndirectFileBudget = 16;
extern uint8_t IndirectFilesLeft;

bool IsIndirectFile(const SwitchEntry& entry);

// Reads at most Maximum bytes of the file into the target, then a NUL. A
// failed read fails with CannotRead, the target holding what DOS left there.
// An indirect file with none of the budget left fails with TooManyIndirectFiles.
SwitchStatus LoadByteFile(const SwitchEntry& entry, const char* fileName);
