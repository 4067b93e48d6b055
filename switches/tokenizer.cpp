#include "switches/tokenizer.h"

#include "platform/services.h"
#include "switches/prompt.h"
#include "switches/quote.h"

// A setting held in data, like the channels: kept as a real byte.
[[gnu::used]] bool PromptsEnabled = true;

namespace {

constexpr uint8_t HighestSeparator = 0x20;

// Characters are bytes: those from 80h up are ordinary, not separators.
bool IsSeparator(char character, char switchChar) {
    return static_cast<uint8_t>(character) <= HighestSeparator || character == switchChar;
}

bool IsLineEnd(char character) { return character == '\r' || character == '\n'; }

// Skips separators and ';' comments; stops at the argument or at the NUL.
const char* SkipToArgument(const char* position, char switchChar) {
    for (;;) {
        while (*position != '\0' && IsSeparator(*position, switchChar)) {
            ++position;
        }
        if (*position != ';') {
            return position;
        }
        // The line end itself is a separator, skipped with the next ones.
        while (*position != '\0' && !IsLineEnd(*position)) {
            ++position;
        }
    }
}

// The character that ends an argument, left in the text. quote: the quote that
// opened the quoted part, or NUL outside quotes.
bool EndsArgument(char character, char quote, char switchChar) {
    if (character == '\0') {
        return true;
    }
    if (quote == '\0') {
        return IsSeparator(character, switchChar);
    }
    return character == quote;
}

// Removes a leading quote and then the same quote at the end.
void StripQuotes(char* argument) {
    const char quote = argument[0];
    if (!IsQuote(quote)) {
        return;
    }
    char* end = argument;
    for (; end[1] != '\0'; ++end) {
        end[0] = end[1];
    }
    if (end != argument && end[-1] == quote) {
        --end;
    }
    *end = '\0';
}

// Copies the argument that starts at position into buffer, with a NUL; returns
// the position after what was consumed.
const char* CopyArgument(const char* position, char* buffer, uint16_t capacity, char switchChar) {
    char* next = buffer;
    char* const full = buffer + capacity;
    char quote = '\0';
    for (;;) {
        const char character = *position;
        if (EndsArgument(character, quote, switchChar)) {
            if (quote != '\0' && character == quote && next != full) {
                *next++ = character;
                ++position;
            }
            break;
        }
        ++position;
        // Past the cut the rest is skipped with the quoting state frozen:
        // quotes and commas too.
        if (next == full) {
            continue;
        }
        if (quote != '\0') {
            *next++ = character;
            continue;
        }
        if (character == ',') {
            break;
        }
        if (IsQuote(character)) {
            quote = character;
            *next++ = character;
            continue;
        }
        *next++ = UppercaseChar(character);
    }
    *next = '\0';
    return position;
}

} // namespace

const char* NextArgument(const char* position, char* buffer, uint16_t capacity) {
    const char switchChar = GetSwitchChar();
    position = CopyArgument(SkipToArgument(position, switchChar), buffer, capacity, switchChar);
    if (PromptsEnabled && AnswerPrompt(buffer, capacity)) {
        UppercaseText(buffer);
    }
    StripQuotes(buffer);
    return position;
}

void UppercaseText(char* text) {
    for (; *text != '\0'; ++text) {
        *text = UppercaseChar(*text);
    }
}
