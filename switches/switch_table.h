// The switch table: what a program declares about the switches it accepts.
// Lookup, conversion, error reports, help and the choice list display work
// from this table alone.
#pragma once

#include <stdint.h>

enum class SwitchKind : uint8_t {
    Flag = 1,
    Hex = 2,
    Decimal = 3,
    String = 4,
    ByteFile = 5,
    Choice = 6,
    Action = 7,
};

// Failure codes of every switch operation. Action routines may return codes
// above TooManyIndirectFiles; they are reported with an empty text.
enum class SwitchError : uint8_t {
    IllegalSwitch = 0,
    IllegalCharAfterName = 1,
    ValueNotInRange = 2,
    IllegalDigit = 3,
    BadEntryKind = 4,
    CannotOpenIndirectFile = 5,
    CannotPerformAction = 6,
    Ambiguous = 7,
    CannotRead = 8, // an indirect file or a typed reply: the read failed
    TooManyIndirectFiles = 9,
};

// Success, or failure with a code, in one word: 0 for success, otherwise
// FailureMark with the code in the low byte.
struct SwitchStatus {
    uint16_t Word;
};

inline constexpr uint16_t FailureMark = 0x0100;

inline constexpr SwitchStatus SwitchSuccess{0};

constexpr SwitchStatus SwitchFailure(SwitchError code) {
    return {static_cast<uint16_t>(FailureMark | static_cast<uint8_t>(code))};
}

constexpr bool IsFailure(SwitchStatus status) { return status.Word != 0; }

constexpr SwitchError FailureCode(SwitchStatus status) {
    return static_cast<SwitchError>(static_cast<uint8_t>(status.Word));
}

// Attributes byte: bits 0-3 kind, bits 4-5 width field, bit 6 Hidden, bit 7 Ranged.
inline constexpr uint8_t KindMask = 0x0F;
inline constexpr uint8_t WidthMask = 0x30;
inline constexpr uint8_t Word = 0x10;
inline constexpr uint8_t Indirect = 0x10; // the same bit, for ByteFile
inline constexpr uint8_t Hidden = 0x40;
inline constexpr uint8_t Ranged = 0x80;

constexpr uint8_t operator|(SwitchKind kind, uint8_t flags) {
    return static_cast<uint8_t>(static_cast<uint8_t>(kind) | flags);
}

// The table records are packed: x86 reads unaligned fields, and padding only
// adds bytes to the program.

// One element of a choice list; the list ends with an element whose name is empty.
struct [[gnu::packed]] ChoiceList {
    uint16_t Value;
    const char* Name;
};

struct SwitchEntry;

// Called with the text after '=' or ':' (empty when the name stood alone).
using ActionRoutine = SwitchStatus (*)(const char* value, const SwitchEntry& entry);

union SwitchTarget {
    void* Storage;
    ActionRoutine Action;
};

struct SwitchRange {
    uint16_t Minimum;
    uint16_t Maximum;
};

union SwitchLimits {
    SwitchRange Range;
    const ChoiceList* Choices;
};

struct [[gnu::packed]] SwitchEntry {
    uint8_t Attributes; // 0 marks the end of the table
    SwitchTarget Target;
    SwitchLimits Limits;
    const char* Name; // uppercase
};

// Entries back to back, ended by an entry whose Attributes byte is 0.
using SwitchTable = const SwitchEntry*;

inline constexpr SwitchEntry EndOfTable{0, {nullptr}, {{0, 0}}, ""};

constexpr uint16_t KindBit(SwitchKind kind) {
    return static_cast<uint16_t>(1u << static_cast<uint8_t>(kind));
}

template <SwitchKind... Kinds>
consteval uint16_t KindBits() {
    return static_cast<uint16_t>((KindBit(Kinds) | ...));
}

// The kinds this build's switch processor handles, named by the build in
// KWSHIFT_SWITCH_KINDS (a program's build names those its table uses); an
// entry of a kind left out is handled as an invalid kind code.
namespace BuiltKinds {
using enum SwitchKind;
inline constexpr uint16_t Bits = KindBits<KWSHIFT_SWITCH_KINDS>();
} // namespace BuiltKinds

constexpr bool IsBuiltKind(SwitchKind kind) { return (BuiltKinds::Bits & KindBit(kind)) != 0; }

struct EntryKindResult {
    SwitchKind Kind; // bits 0-3: a named kind, or an invalid code (0, 8-15)
    uint8_t Width;   // bits 4-5 kept in place: 00h, 10h, 20h or 30h
};

constexpr EntryKindResult EntryKind(const SwitchEntry& entry) {
    return {static_cast<SwitchKind>(entry.Attributes & KindMask),
            static_cast<uint8_t>(entry.Attributes & WidthMask)};
}

// False for every kind this build leaves out, so the code for it is dropped.
constexpr bool IsKind(const SwitchEntry& entry, SwitchKind kind) {
    return IsBuiltKind(kind) && EntryKind(entry).Kind == kind;
}

constexpr bool IsEndOfTable(const SwitchEntry& entry) { return entry.Attributes == 0; }

struct ErrorTextResult {
    bool Found; // false for codes above TooManyIndirectFiles, with an empty text
    const char* Text;
};

ErrorTextResult ErrorText(SwitchError code);

// Compile-time checks a table can be held to with static_assert.
constexpr bool IsUppercaseName(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name >= 'a' && *name <= 'z') {
            return false;
        }
    }
    return true;
}

template <unsigned N>
constexpr bool IsWellFormedTable(const SwitchEntry (&table)[N]) {
    if (!IsEndOfTable(table[N - 1])) {
        return false;
    }
    for (unsigned i = 0; i + 1 < N; ++i) {
        const SwitchEntry& entry = table[i];
        if (IsEndOfTable(entry) || !IsUppercaseName(entry.Name)) {
            return false;
        }
        const SwitchKind kind = EntryKind(entry).Kind;
        if (kind != SwitchKind::Choice && kind != SwitchKind::Action &&
            (entry.Attributes & Ranged) != 0 &&
            entry.Limits.Range.Minimum > entry.Limits.Range.Maximum) {
            return false;
        }
    }
    return true;
}

// For a static_assert beside a program's table: the build compiles every kind it uses.
template <unsigned N>
constexpr bool UsesOnlyBuiltKinds(const SwitchEntry (&table)[N]) {
    for (unsigned i = 0; i + 1 < N; ++i) {
        if (!IsBuiltKind(EntryKind(table[i]).Kind)) {
            return false;
        }
    }
    return true;
}
