#include "switches/switch_table.h"

namespace {

// The texts back to back, each ended by its NUL, in SwitchError order.
constexpr char ErrorTexts[] = "Illegal switch\0"
                              "Illegal character after switch name\0"
                              "Switch value not in range\0"
                              "Illegal digit in switch value\0"
                              "Internal switch entry type is bad\0"
                              "Cannot open indirect file\0"
                              "Cannot perform special action\0"
                              "Switch is ambiguous";

// Each text ends at a NUL, the last one at the array's own.
constexpr uint8_t CountTexts(const char* text, const char* end) {
    uint8_t count = 0;
    for (; text != end; ++text) {
        count = static_cast<uint8_t>(count + (*text == '\0' ? 1 : 0));
    }
    return count;
}

constexpr uint8_t ErrorTextCount = CountTexts(ErrorTexts, ErrorTexts + sizeof ErrorTexts);

static_assert(ErrorTextCount == static_cast<uint8_t>(SwitchError::Ambiguous) + 1);

} // namespace

ErrorTextResult ErrorText(SwitchError code) {
    const uint8_t index = static_cast<uint8_t>(code);
    if (index >= ErrorTextCount) {
        return {false, ""};
    }
    const char* text = ErrorTexts;
    for (uint8_t skipped = 0; skipped != index; ++skipped) {
        while (*text++ != '\0') {
        }
    }
    return {true, text};
}
