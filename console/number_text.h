// Numbers as decimal or hexadecimal text, and the choice list display.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

// One static area serves as the choice line buffer and the Choice value buffer:
// the two are never in use at the same time.
inline constexpr uint16_t ChoiceAreaSize = 256;
extern char ChoiceTextArea[ChoiceAreaSize];

// Each writes digits at destination, no terminator, and returns the end.
char* FormatDecimal(uint32_t value, char* destination);
char* FormatHexByte(uint8_t value, char* destination);
char* FormatHexWord(uint16_t value, char* destination);

void PrintDecimal(uint16_t value);
void PrintDecimal32(uint32_t value);
// width: the entry's width field; 00h prints two digits, anything else four.
void PrintHexValue(uint16_t value, uint8_t width);

void ShowChoices(const SwitchEntry& entry);
