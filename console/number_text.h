// Numbers as decimal or hexadecimal text.
#pragma once

#include <stdint.h>

// Each writes digits at destination, no terminator, and returns the end.
char* FormatDecimal(uint32_t value, char* destination);
char* FormatHexByte(uint8_t value, char* destination);
char* FormatHexWord(uint16_t value, char* destination);

void PrintDecimal(uint16_t value);
void PrintDecimal32(uint32_t value);
// width: the entry's width field; 00h prints two digits, anything else four.
void PrintHexValue(uint16_t value, uint8_t width);
