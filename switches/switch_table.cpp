#include "switches/switch_table.h"

namespace {

using enum SwitchKind;

// A build that leaves kinds out is a program's, whose table UsesOnlyBuiltKinds
// accepts: no entry of it has a bad kind.
constexpr bool EveryKindBuilt =
    BuiltKinds::Bits == KindBits<Flag, Hex, Decimal, String, ByteFile, Choice, Action>();

// In SwitchError order. A failure that no kind of this build can raise has an
// empty text, so that the program carries no text it never shows.
constexpr const char* Texts[] = {
    "Illegal switch",
    "Illegal character after switch name",
    "Switch value not in range",
    IsBuiltKind(Hex) || IsBuiltKind(Decimal) ? "Illegal digit in switch value" : "",
    EveryKindBuilt ? "Internal switch entry type is bad" : "",
    "Cannot open indirect file",
    IsBuiltKind(Action) ? "Cannot perform special action" : "",
    "Switch is ambiguous",
    "Cannot read",
    IsBuiltKind(ByteFile) ? "Too many nested indirect files" : "",
};

constexpr uint8_t ErrorTextCount = sizeof Texts / sizeof Texts[0];

static_assert(ErrorTextCount == static_cast<uint8_t>(SwitchError::TooManyIndirectFiles) + 1);

constexpr unsigned BlockSize() {
    unsigned size = 0;
    for (const char* text : Texts) {
        while (*text++ != '\0') {
            ++size;
        }
        ++size;
    }
    return size;
}

struct TextBlock {
    char Chars[BlockSize()];
};

constexpr TextBlock JoinTexts() {
    TextBlock block{};
    char* out = block.Chars;
    for (const char* text : Texts) {
        while ((*out++ = *text++) != '\0') {
        }
    }
    return block;
}

// The texts back to back, each ended by its NUL.
constexpr TextBlock ErrorTexts = JoinTexts();

} // namespace

ErrorTextResult ErrorText(SwitchError code) {
    const uint8_t index = static_cast<uint8_t>(code);
    if (index >= ErrorTextCount) {
        return {false, ""};
    }
    const char* text = ErrorTexts.Chars;
    for (uint8_t skipped = 0; skipped != index; ++skipped) {
        while (*text++ != '\0') {
        }
    }
    return {true, text};
}
