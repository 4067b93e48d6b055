#include "switches/switch_table.h"

namespace {

// Indexed by SwitchError.
constexpr const char* ErrorTexts[] = {
    "Illegal switch",
    "Illegal character after switch name",
    "Switch value not in range",
    "Illegal digit in switch value",
    "Internal switch entry type is bad",
    "Cannot open indirect file",
    "Cannot perform special action",
    "Switch is ambiguous",
};

constexpr uint8_t ErrorTextCount = sizeof ErrorTexts / sizeof ErrorTexts[0];

static_assert(ErrorTextCount == static_cast<uint8_t>(SwitchError::Ambiguous) + 1);

} // namespace

ErrorTextResult ErrorText(SwitchError code) {
    const uint8_t index = static_cast<uint8_t>(code);
    if (index >= ErrorTextCount) {
        return {false, ""};
    }
    return {true, ErrorTexts[index]};
}
