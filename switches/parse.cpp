#include "switches/parse.h"

#include "console/channels.h"
#include "console/number_text.h"
#include "platform/services.h"
#include "switches/choices.h"
#include "switches/lookup.h"
#include "switches/prompt.h"
#include "switches/tokenizer.h"
#include "switches/value.h"

namespace {

char CommandTailCopy[CommandTailCapacity + 1];
char ArgumentBuffer[ArgumentCapacity + 1];

const char* SkipArguments(const char* position, uint16_t skipCount) {
    for (; skipCount != 0; --skipCount) {
        position = NextArgument(position, ArgumentBuffer, ArgumentCapacity);
    }
    return position;
}

bool Refuse(SwitchError code, const SwitchEntry& entry) {
    ReportSwitchError(code, entry, ArgumentBuffer);
    return false;
}

// A hidden reply is never printed back, and a reply not read is empty: the
// report names the prompt as written.
void UnmaskArgument(const char* written) {
    PromptsEnabled = false;
    NextArgument(written, ArgumentBuffer, ArgumentCapacity);
    PromptsEnabled = true;
}

// Looks up each argument until the first empty one or the first failure.
bool ParseArguments(const char* position, SwitchTable table) {
    IndirectFilesLeft = IndirectFileBudget;
    for (;;) {
        const char* const written = position;
        position = NextArgument(position, ArgumentBuffer, ArgumentCapacity);
        // An empty reply that could not be read is a failure, not the end.
        if (ArgumentBuffer[0] == '\0' && !ReplyUnread) {
            return true;
        }
        // Value prompts answered during the lookup do not count.
        const bool hidden = LastReplyHidden;
        LookupResult found = LookupSwitch(ArgumentBuffer, table);
        // Whatever the lookup made of it, a value prompt's reply was not read.
        if (ReplyUnread) {
            found.Status = SwitchFailure(SwitchError::CannotRead);
        }
        if (IsFailure(found.Status)) {
            if (hidden || ReplyUnread) {
                UnmaskArgument(written);
            }
            return Refuse(FailureCode(found.Status), *found.Entry);
        }
        if (IsIndirectFile(*found.Entry)) {
            --IndirectFilesLeft;
            position = static_cast<const char*>(found.Entry->Target.Storage);
        }
    }
}

// Everything the parse prints on the normal channel goes to the error channel.
bool ParseFrom(const char* text, SwitchTable table, uint16_t skipCount) {
    const uint16_t savedNormalHandle = NormalHandle;
    NormalHandle = ErrorHandle;
    ReplyUnread = false;
    const bool parsed = ParseArguments(SkipArguments(text, skipCount), table);
    NormalHandle = savedNormalHandle;
    return parsed;
}

// Hex limits in hex, all others in decimal.
void PrintRangeLimit(uint16_t limit, const SwitchEntry& entry) {
    if (IsKind(entry, SwitchKind::Hex)) {
        PrintHexValue(limit, EntryKind(entry).Width);
    } else {
        PrintDecimal(limit);
    }
}

void PrintValidRange(const SwitchEntry& entry) {
    if (IsKind(entry, SwitchKind::Choice)) {
        PrintText("one of the following choices:");
        ShowChoices(entry.Limits.Choices);
    } else {
        PrintRangeLimit(entry.Limits.Range.Minimum, entry);
        PrintText(" to ");
        PrintRangeLimit(entry.Limits.Range.Maximum, entry);
    }
}

} // namespace

bool ParseSwitches(SwitchTable table, uint16_t skipCount) {
    FetchCommandTail(CommandTailCopy);
    return ParseFrom(CommandTailCopy, table, skipCount);
}

bool ParseSwitchText(const char* text, SwitchTable table, uint16_t skipCount) {
    return ParseFrom(text, table, skipCount);
}

void FetchCommandTail(char* buffer) { GetCommandTail(buffer); }

void ReportSwitchError(SwitchError code, const SwitchEntry& entry, const char* argument) {
    ReportErrorText(ErrorText(code).Text);
    PrintText(" - ");
    PrintText(argument);
    PrintNewline();
    if (code != SwitchError::ValueNotInRange) {
        return;
    }
    PrintErrorIndent();
    PrintText("Valid range is ");
    PrintValidRange(entry);
    PrintNewline();
}
