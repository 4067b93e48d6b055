#include "console/number_text.h"

#include "console/channels.h"

char ChoiceTextArea[ChoiceAreaSize];

namespace {

// Room for ten decimal digits of a 32-bit value and the NUL.
char NumberBuffer[12];

constexpr char HexDigits[] = "0123456789ABCDEF";

void PrintNumberBuffer(char* end) {
    *end = '\0';
    PrintText(NumberBuffer);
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
    destination[0] = HexDigits[value >> 4];
    destination[1] = HexDigits[value & 0x0F];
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

namespace {

constexpr uint16_t ChoiceWrapColumn = 58;

// Names longer than the area allows are printed in pieces: the line comes out
// as if the buffer were unbounded, and nothing is written past the area.
struct ChoiceLine {
    uint16_t Used;   // characters in ChoiceTextArea
    uint16_t Length; // characters in the whole line, names and blanks only
};

void FlushChoiceText(ChoiceLine& line) {
    ChoiceTextArea[line.Used] = '\0';
    PrintText(ChoiceTextArea);
    line.Used = 0;
}

void AppendChoiceChar(ChoiceLine& line, char character) {
    if (line.Used == ChoiceAreaSize - 1) {
        FlushChoiceText(line);
    }
    ChoiceTextArea[line.Used++] = character;
    if (line.Length < ChoiceWrapColumn) {
        ++line.Length;
    }
}

void AppendChoiceName(ChoiceLine& line, const char* name) {
    for (; *name != '\0'; ++name) {
        AppendChoiceChar(line, *name);
    }
    AppendChoiceChar(line, ' ');
}

// One indented line of names; returns the first choice not shown on it.
const ChoiceList* ShowChoiceLine(const ChoiceList* choice) {
    PrintNewline();
    PrintText(ErrorIndent);
    ChoiceLine line{0, 0};
    while (choice->Name[0] != '\0' && line.Length < ChoiceWrapColumn) {
        AppendChoiceName(line, choice->Name);
        ++choice;
    }
    FlushChoiceText(line);
    return choice;
}

} // namespace

void ShowChoices(const SwitchEntry& entry) {
    const ChoiceList* choice = entry.Limits.Choices;
    do {
        choice = ShowChoiceLine(choice);
    } while (choice->Name[0] != '\0');
}
