#include "switches/help.h"

#include "console/channels.h"
#include "console/number_text.h"

namespace {

constexpr uint8_t DecimalCode = static_cast<uint8_t>(SwitchKind::Decimal);
constexpr uint8_t HexCode = static_cast<uint8_t>(SwitchKind::Hex);
constexpr uint8_t StringCode = static_cast<uint8_t>(SwitchKind::String);
constexpr uint8_t ByteFileCode = static_cast<uint8_t>(SwitchKind::ByteFile);
constexpr uint8_t ChoiceCode = static_cast<uint8_t>(SwitchKind::Choice);
constexpr uint8_t ActionCode = static_cast<uint8_t>(SwitchKind::Action);
constexpr uint8_t FlagCode = static_cast<uint8_t>(SwitchKind::Flag);

// Limits of Decimal, String and ByteFile are counts; anything else shows hex.
bool ShowsDecimalLimits(uint8_t kind) {
    return kind == DecimalCode || kind == StringCode || kind == ByteFileCode;
}

void PrintLimit(uint16_t limit, EntryKindResult kind) {
    if (ShowsDecimalLimits(kind.Kind)) {
        PrintDecimal(limit);
    } else {
        PrintHexValue(limit, kind.Width);
    }
}

void PrintRangePart(const SwitchEntry& entry) {
    if ((entry.Attributes & Ranged) == 0) {
        return;
    }
    const EntryKindResult kind = EntryKind(entry);
    PrintText(" Range ");
    PrintLimit(entry.Limits.Range.Minimum, kind);
    PrintText(" to ");
    PrintLimit(entry.Limits.Range.Maximum, kind);
}

const char* KindWord(uint8_t kind) {
    switch (kind) {
    case DecimalCode:
        return " decimal ";
    case HexCode:
        return " hex ";
    case StringCode:
        return " character string ";
    default:
        return " byte file "; // ByteFile and every invalid kind code
    }
}

void PrintValueDescription(const SwitchEntry& entry) {
    PrintRangePart(entry);
    PrintText(KindWord(EntryKind(entry).Kind));
}

void PrintKindPart(const SwitchEntry& entry) {
    switch (EntryKind(entry).Kind) {
    case FlagCode:
        return;
    case ActionCode:
        PrintText("=");
        PrintText(" Performs special action");
        return;
    case ChoiceCode:
        PrintText("=");
        PrintText(" One of the following choices:");
        ShowChoices(entry);
        return;
    case ByteFileCode:
        PrintValueDescription(entry);
        return;
    default:
        PrintText("=");
        PrintValueDescription(entry);
        return;
    }
}

} // namespace

void ShowSwitchEntry(const SwitchEntry& entry) {
    if ((entry.Attributes & Hidden) != 0) {
        return;
    }
    PrintText("    ");
    PrintText(entry.Name);
    PrintKindPart(entry);
    PrintNewline();
}

void ShowSwitchHelp(SwitchTable table) {
    for (const SwitchEntry* entry = table; !IsEndOfTable(*entry); ++entry) {
        ShowSwitchEntry(*entry);
    }
}
