#include "switches/help.h"

#include "console/channels.h"
#include "console/number_text.h"
#include "switches/choices.h"

namespace {

// Limits of Decimal, String and ByteFile are counts; anything else shows hex.
bool ShowsDecimalLimits(const SwitchEntry& entry) {
    return IsKind(entry, SwitchKind::Decimal) || IsKind(entry, SwitchKind::String) ||
           IsKind(entry, SwitchKind::ByteFile);
}

void PrintLimit(uint16_t limit, const SwitchEntry& entry) {
    if (ShowsDecimalLimits(entry)) {
        PrintDecimal(limit);
    } else {
        PrintHexValue(limit, EntryKind(entry).Width);
    }
}

void PrintRangePart(const SwitchEntry& entry) {
    if ((entry.Attributes & Ranged) == 0) {
        return;
    }
    PrintText(" Range ");
    PrintLimit(entry.Limits.Range.Minimum, entry);
    PrintText(" to ");
    PrintLimit(entry.Limits.Range.Maximum, entry);
}

const char* KindWord(const SwitchEntry& entry) {
    if (IsKind(entry, SwitchKind::Decimal)) {
        return " decimal ";
    }
    if (IsKind(entry, SwitchKind::Hex)) {
        return " hex ";
    }
    if (IsKind(entry, SwitchKind::String)) {
        return " character string ";
    }
    return " byte file "; // ByteFile and every invalid kind code
}

void PrintValueDescription(const SwitchEntry& entry) {
    PrintRangePart(entry);
    PrintText(KindWord(entry));
}

void PrintKindPart(const SwitchEntry& entry) {
    if (IsKind(entry, SwitchKind::Flag)) {
        return;
    }
    if (IsKind(entry, SwitchKind::ByteFile)) {
        PrintValueDescription(entry);
    } else if (IsKind(entry, SwitchKind::Action)) {
        PrintText("= Performs special action");
    } else if (IsKind(entry, SwitchKind::Choice)) {
        PrintText("= One of the following choices:");
        ShowChoices(entry.Limits.Choices);
    } else {
        PrintText("=");
        PrintValueDescription(entry);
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
