#include "switches/value.h"

#include "platform/services.h"
#include "switches/choices.h"
#include "switches/quote.h"
#include "switches/tokenizer.h"

namespace {

constexpr uint8_t HighestEndOfNumber = 0x20;
constexpr uint8_t NotADigit = 0xFF;
constexpr uint16_t LargestValue = 0xFFFF;

bool IsValueMark(char character) { return character == '=' || character == ':'; }

bool IsEndOfNumber(char character) { return static_cast<uint8_t>(character) <= HighestEndOfNumber; }

uint8_t HexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return static_cast<uint8_t>(character - '0');
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<uint8_t>(character - 'A' + 10);
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<uint8_t>(character - 'a' + 10);
    }
    return NotADigit;
}

NumberResult NumberFailure(SwitchError code) { return {SwitchFailure(code), 0}; }

// Would accumulator * 10 + digit exceed 65535? Kept to 16-bit arithmetic.
bool DecimalOverflows(uint16_t accumulator, uint8_t digit) {
    constexpr uint16_t Tens = LargestValue / 10;
    constexpr uint8_t Units = LargestValue % 10;
    return accumulator > Tens || (accumulator == Tens && digit > Units);
}

bool NamesEqual(const char* left, const char* right) {
    for (; *left != '\0'; ++left, ++right) {
        if (*left != *right) {
            return false;
        }
    }
    return *right == '\0';
}

// Copies after the opening quote up to the same quote or the end.
void CopyQuotedValue(const char* value, char* target, uint16_t capacity) {
    const char quote = value[0];
    uint16_t length = 0;
    for (const char* position = value + 1;
         length < capacity && *position != '\0' && *position != quote; ++position) {
        target[length++] = *position;
    }
    target[length] = '\0';
}

SwitchStatus StoreString(const SwitchEntry& entry, const char* value) {
    char* target = static_cast<char*>(entry.Target.Storage);
    const uint16_t capacity = entry.Limits.Range.Maximum;
    if (capacity == 0) {
        target[0] = '\0';
    } else if (IsQuote(value[0])) {
        CopyQuotedValue(value, target, capacity);
    } else {
        NextArgument(value, target, capacity);
    }
    return SwitchSuccess;
}

NumberResult FindChoice(const SwitchEntry& entry, const char* value) {
    NextArgument(value, ChoiceTextArea, ChoiceValueCapacity);
    for (const ChoiceList* choice = entry.Limits.Choices; choice->Name[0] != '\0'; ++choice) {
        if (NamesEqual(choice->Name, ChoiceTextArea)) {
            return {SwitchSuccess, choice->Value};
        }
    }
    return NumberFailure(SwitchError::ValueNotInRange);
}

bool IsInRange(const SwitchEntry& entry, uint16_t value) {
    if ((entry.Attributes & Ranged) == 0) {
        return true;
    }
    return value >= entry.Limits.Range.Minimum && value <= entry.Limits.Range.Maximum;
}

// Low byte first; the high byte only for the Word width.
SwitchStatus StoreValue(const SwitchEntry& entry, uint16_t value) {
    uint8_t* target = static_cast<uint8_t*>(entry.Target.Storage);
    target[0] = static_cast<uint8_t>(value);
    if (EntryKind(entry).Width == Word) {
        target[1] = static_cast<uint8_t>(value >> 8);
    }
    return SwitchSuccess;
}

SwitchStatus StoreRangedValue(const SwitchEntry& entry, NumberResult number) {
    if (IsFailure(number.Status)) {
        return number.Status;
    }
    if (!IsInRange(entry, number.Value)) {
        return SwitchFailure(SwitchError::ValueNotInRange);
    }
    return StoreValue(entry, number.Value);
}

// The kinds that need '=' or ':' before their value.
SwitchStatus ApplyMarkedValue(const SwitchEntry& entry, const char* value) {
    if (IsKind(entry, SwitchKind::ByteFile)) {
        return LoadByteFile(entry, value);
    }
    if (IsKind(entry, SwitchKind::String)) {
        return StoreString(entry, value);
    }
    if (IsKind(entry, SwitchKind::Choice)) {
        const NumberResult choice = FindChoice(entry, value);
        return IsFailure(choice.Status) ? choice.Status : StoreValue(entry, choice.Value);
    }
    if (IsKind(entry, SwitchKind::Hex)) {
        return StoreRangedValue(entry, ParseHex(value));
    }
    if (IsKind(entry, SwitchKind::Decimal)) {
        return StoreRangedValue(entry, ParseDecimal(value));
    }
    return SwitchFailure(SwitchError::BadEntryKind);
}

} // namespace

SwitchStatus ApplySwitchValue(const SwitchEntry& entry, const char* rest) {
    const char mark = rest[0];
    if (mark != '\0' && !IsValueMark(mark)) {
        return IsKind(entry, SwitchKind::ByteFile) ? LoadByteFile(entry, rest)
                                                   : SwitchFailure(SwitchError::IllegalSwitch);
    }
    const char* value = mark == '\0' ? rest : rest + 1;
    if (IsKind(entry, SwitchKind::Action)) {
        return entry.Target.Action(value, entry);
    }
    if (IsKind(entry, SwitchKind::Flag)) {
        return mark == '\0' ? StoreRangedValue(entry, {SwitchSuccess, 1})
                            : SwitchFailure(SwitchError::IllegalSwitch);
    }
    if (mark == '\0') {
        return SwitchFailure(SwitchError::IllegalCharAfterName);
    }
    return ApplyMarkedValue(entry, value);
}

NumberResult ParseHex(const char* text) {
    if (*text == '\0') {
        return NumberFailure(SwitchError::IllegalDigit);
    }
    uint16_t accumulator = 0;
    for (; !IsEndOfNumber(*text); ++text) {
        const uint8_t digit = HexDigitValue(*text);
        if (digit == NotADigit) {
            return NumberFailure(SwitchError::IllegalDigit);
        }
        accumulator = static_cast<uint16_t>((accumulator << 4) | digit);
    }
    return {SwitchSuccess, accumulator};
}

NumberResult ParseDecimal(const char* text) {
    if (*text == '\0') {
        return NumberFailure(SwitchError::IllegalDigit);
    }
    const bool negative = *text == '-';
    if (negative || *text == '+') {
        ++text;
    }
    uint16_t accumulator = 0;
    for (; !IsEndOfNumber(*text); ++text) {
        if (*text < '0' || *text > '9') {
            return NumberFailure(SwitchError::IllegalDigit);
        }
        const uint8_t digit = static_cast<uint8_t>(*text - '0');
        if (DecimalOverflows(accumulator, digit)) {
            return NumberFailure(SwitchError::ValueNotInRange);
        }
        accumulator = static_cast<uint16_t>(accumulator * 10 + digit);
    }
    if (negative) {
        accumulator = static_cast<uint16_t>(0 - accumulator);
    }
    return {SwitchSuccess, accumulator};
}

constinit uint8_t IndirectFilesLeft = IndirectFileBudget;

bool IsIndirectFile(const SwitchEntry& entry) {
    return IsKind(entry, SwitchKind::ByteFile) && EntryKind(entry).Width == Indirect;
}

SwitchStatus LoadByteFile(const SwitchEntry& entry, const char* fileName) {
    if (IndirectFilesLeft == 0 && IsIndirectFile(entry)) {
        return SwitchFailure(SwitchError::TooManyIndirectFiles);
    }
    uint16_t handle = 0;
    if (!OpenForRead(fileName, handle)) {
        return SwitchFailure(SwitchError::CannotOpenIndirectFile);
    }
    char* target = static_cast<char*>(entry.Target.Storage);
    const uint16_t length = ReadHandle(handle, target, entry.Limits.Range.Maximum);
    SwitchStatus status = SwitchFailure(SwitchError::CannotRead);
    if (length != ReadFailed) {
        target[length] = '\0';
        status = SwitchSuccess;
    }
    CloseHandle(handle);
    return status;
}
