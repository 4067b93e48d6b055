#include "switches/lookup.h"

#include "switches/value.h"

namespace {

// End of the name part: the first '=', ':' or the end of the argument.
const char* NamePartEnd(const char* argument) {
    while (*argument != '\0' && *argument != '=' && *argument != ':') {
        ++argument;
    }
    return argument;
}

// Does name begin with the characters from text to end?
bool NameBeginsWith(const char* name, const char* text, const char* end) {
    for (; text != end; ++name, ++text) {
        if (*name != *text) {
            return false;
        }
    }
    return true;
}

// Only this failure sends the search on; any other answer, good or bad, ends it.
bool IsIllegalSwitch(SwitchStatus status) {
    return status.Word == SwitchFailure(SwitchError::IllegalSwitch).Word;
}

LookupResult LookupAbbreviation(const char* argument, SwitchTable table) {
    const char* const nameEnd = NamePartEnd(argument);
    const SwitchEntry* matched = nullptr;
    uint16_t count = 0;
    const SwitchEntry* entry = table;
    for (; !IsEndOfTable(*entry); ++entry) {
        if (NameBeginsWith(entry->Name, argument, nameEnd)) {
            matched = entry;
            ++count;
        }
    }
    // A failure names the end marker, where the loop stopped. An empty name
    // begins every name but is none.
    if (count == 0 || nameEnd == argument) {
        return {SwitchFailure(SwitchError::IllegalSwitch), entry};
    }
    if (count > 1) {
        return {SwitchFailure(SwitchError::Ambiguous), entry};
    }
    return {ApplySwitchValue(*matched, nameEnd), matched};
}

} // namespace

SwitchStatus MatchWholeName(const char* argument, const SwitchEntry& entry) {
    const char* name = entry.Name;
    for (; *name != '\0'; ++name, ++argument) {
        if (*name != *argument) {
            return SwitchFailure(SwitchError::IllegalSwitch);
        }
    }
    return ApplySwitchValue(entry, argument);
}

LookupResult LookupSwitch(const char* argument, SwitchTable table) {
    for (const SwitchEntry* entry = table; !IsEndOfTable(*entry); ++entry) {
        const SwitchStatus status = MatchWholeName(argument, *entry);
        if (!IsIllegalSwitch(status)) {
            return {status, entry};
        }
    }
    return LookupAbbreviation(argument, table);
}
