#include "switches/help.h"

#include "console/channels.h"
#include "console/number_text.h"
#include "switches/choices.h"

namespace {

// Limits of Decimal, String and ByteFile are counts; anything else shows hex.
bool ShowsDecimalLimits(SwitchKind kind) {
    return kind == SwitchKind::Decimal || kind == SwitchKind::String ||
           kind == SwitchKind::ByteFile;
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

const char* KindWord(SwitchKind kind) {
    switch (kind) {
    case SwitchKind::Decimal:
        return " decimal ";
    case SwitchKind::Hex:
        return " hex ";
    case SwitchKind::String:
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
    case SwitchKind::Flag:
        return;
    case SwitchKind::Action:
        PrintText("=");
        PrintText(" Performs special action");
        return;
    case SwitchKind::Choice:
        PrintText("=");
        PrintText(" One of the following choices:");
        ShowChoices(entry.Limits.Choices);
        return;
    case SwitchKind::ByteFile:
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
