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
        while (*position != '\0' && !IsLineEnd(*position)) {
            ++position;
        }
        if (*position != '\0') {
            ++position;
        }
    }
}

struct CopyState {
    char Quote; // the quote that opened the quoted part, or NUL outside quotes
    uint16_t Stored;
};

// The character that ends an argument, left in the text.
bool EndsArgument(char character, const CopyState& state, char switchChar) {
    if (state.Quote == '\0') {
        return IsSeparator(character, switchChar);
    }
    return character == state.Quote || character == '\0';
}

// After the cut the quoting state is frozen: quotes and commas are skipped too.
const char* SkipRestOfArgument(const char* position, const CopyState& state, char switchChar) {
    while (!EndsArgument(*position, state, switchChar)) {
        ++position;
    }
    return position;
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
    CopyState state{'\0', 0};
    for (;;) {
        const char character = *position;
        if (EndsArgument(character, state, switchChar)) {
            if (state.Quote != '\0' && character == state.Quote && state.Stored < capacity) {
                buffer[state.Stored++] = character;
                ++position;
            }
            break;
        }
        if (state.Stored == capacity) {
            position = SkipRestOfArgument(position, state, switchChar);
            break;
        }
        ++position;
        if (state.Quote != '\0') {
            buffer[state.Stored++] = character;
            continue;
        }
        if (character == ',') {
            break;
        }
        if (IsQuote(character)) {
            state.Quote = character;
            buffer[state.Stored++] = character;
            continue;
        }
        buffer[state.Stored++] = UppercaseChar(character);
    }
    buffer[state.Stored] = '\0';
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
