#include "console/number_text.h"

#include "console/channels.h"

namespace {

// Room for ten decimal digits of a 32-bit value and the NUL.
char NumberBuffer[12];

void PrintNumberBuffer(char* end) {
    *end = '\0';
    PrintText(NumberBuffer);
}

char HexDigit(uint8_t nibble) {
    // Past '9' the letters follow 'A' - '9' - 1 characters further on.
    return static_cast<char>('0' + nibble + (nibble < 10 ? 0 : 'A' - '9' - 1));
}

} // namespace

char* FormatDecimal(uint32_t value, char* destination) {
    const uint32_t quotient = value / 10;
    if (quotient != 0) {
        destination = FormatDecimal(quotient, destination);
    }
    *destination = static_cast<char>('0' + value % 10);
    return destination + 1;
}

char* FormatHexByte(uint8_t value, char* destination) {
    destination[0] = HexDigit(static_cast<uint8_t>(value >> 4));
    destination[1] = HexDigit(static_cast<uint8_t>(value & 0x0F));
    return destination + 2;
}

char* FormatHexWord(uint16_t value, char* destination) {
    destination = FormatHexByte(static_cast<uint8_t>(value >> 8), destination);
    return FormatHexByte(static_cast<uint8_t>(value), destination);
}

void PrintDecimal(uint16_t value) { PrintNumberBuffer(FormatDecimal(value, NumberBuffer)); }

void PrintDecimal32(uint32_t value) { PrintNumberBuffer(FormatDecimal(value, NumberBuffer)); }

void PrintHexValue(uint16_t value, uint8_t width) {
    if (width == 0) {
        PrintNumberBuffer(FormatHexByte(static_cast<uint8_t>(value), NumberBuffer));
    } else {
        PrintNumberBuffer(FormatHexWord(value, NumberBuffer));
    }
}
