#include "switches/lookup.h"

#include "switches/value.h"

namespace {

// Length of the name part: the characters before the first '=', ':' or the end.
uint16_t NamePartLength(const char* argument) {
    uint16_t length = 0;
    while (argument[length] != '\0' && argument[length] != '=' && argument[length] != ':') {
        ++length;
    }
    return length;
}

// Does name begin with the first length characters of text?
bool NameBeginsWith(const char* name, const char* text, uint16_t length) {
    for (const char* end = text + length; text != end; ++name, ++text) {
        if (*name != *text) {
            return false;
        }
    }
    return true;
}

const SwitchEntry* EndMarker(SwitchTable table) {
    while (!IsEndOfTable(*table)) {
        ++table;
    }
    return table;
}

LookupResult LookupAbbreviation(const char* argument, SwitchTable table) {
    const uint16_t length = NamePartLength(argument);
    const SwitchEntry* matched = nullptr;
    uint16_t count = 0;
    for (const SwitchEntry* entry = table; length != 0 && !IsEndOfTable(*entry); ++entry) {
        if (NameBeginsWith(entry->Name, argument, length)) {
            matched = entry;
            ++count;
        }
    }
    if (count == 0) {
        return {SwitchFailure(SwitchError::IllegalSwitch), EndMarker(table)};
    }
    if (count > 1) {
        return {SwitchFailure(SwitchError::Ambiguous), EndMarker(table)};
    }
    return {ApplySwitchValue(*matched, argument + length), matched};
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
        if (!status.Failed || status.Code != SwitchError::IllegalSwitch) {
            return {status, entry};
        }
    }
    return LookupAbbreviation(argument, table);
}
