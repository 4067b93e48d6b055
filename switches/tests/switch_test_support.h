// Shared by the switch processor's unit tests: status comparison and printing,
// a fixture over a clean fake platform, byte views of targets, a fake action
// routine and a copy of the utility's table.
#pragma once

#include "console/channels.h"
#include "console/tests/console_fixture.h"
#include "platform/fake/fake_platform.h"
#include "switches/switch_table.h"
#include "switches/tests/switch_state.h"
#include "switches/tokenizer.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

constexpr SwitchStatus Ok = SwitchSuccess;

constexpr SwitchStatus Fail(SwitchError code) { return SwitchFailure(code); }

// Codes above Ambiguous come only from action routines.
constexpr SwitchStatus FailWithCode(uint8_t code) {
    return SwitchFailure(static_cast<SwitchError>(code));
}

inline bool operator==(const SwitchStatus& left, const SwitchStatus& right) {
    return left.Word == right.Word;
}

inline void PrintTo(const SwitchStatus& status, std::ostream* out) {
    if (IsFailure(status)) {
        *out << "failure " << static_cast<int>(FailureCode(status));
    } else {
        *out << "success";
    }
}

// Marks target bytes that nothing has written.
constexpr uint8_t Untouched = 0xAA;

inline std::string BytesAt(const void* address, size_t count) {
    return std::string(static_cast<const char*>(address), count);
}

// What the fake action routine was given, and what it returns.
struct FakeActionRecord {
    SwitchStatus Result;
    int Calls;
    std::string Value;
    const SwitchEntry* Entry;
    uint16_t NormalHandleDuringCall;
};

inline FakeActionRecord FakeAction;

inline void ResetFakeAction() { FakeAction = {Ok, 0, "(not called)", nullptr, 0}; }

inline SwitchStatus RecordFakeAction(const char* value, const SwitchEntry& entry) {
    ++FakeAction.Calls;
    FakeAction.Value = value;
    FakeAction.Entry = &entry;
    FakeAction.NormalHandleDuringCall = NormalHandle;
    return FakeAction.Result;
}

// One argument handed to an Action entry, and what the routine makes of it.
struct ActionRow {
    const char* Name;
    const char* Text;    // the whole argument for a lookup, what follows the name for a value
    SwitchStatus Result; // what the routine returns
    SwitchStatus Status;
    int Calls;
    std::string Value; // what the routine was last given
};

inline void ExpectFakeActionCalls(const ActionRow& row, const SwitchEntry& entry) {
    EXPECT_EQ(FakeAction.Calls, row.Calls);
    EXPECT_EQ(FakeAction.Value, row.Value);
    if (row.Calls != 0) {
        EXPECT_EQ(FakeAction.Entry, &entry);
    }
}

// The utility's own table with targets of the tests', and a String entry after it.
struct UtilityLikeTargets {
    uint16_t Base;
    uint8_t Help; // set by HELP and ?
    char IndirectText[1001];
    char Name[11];
};

inline UtilityLikeTargets UtilityLike;

inline constexpr ChoiceList IoBaseChoices[] = {
    {0x0320, "320"}, {0x0340, "340"}, {0x0360, "360"}, {0, ""}};

inline constexpr SwitchEntry UtilityLikeTable[] = {
    {SwitchKind::Choice | Word, {&UtilityLike.Base}, {.Choices = IoBaseChoices}, "IOBASE"},
    {SwitchKind::Flag | 0, {&UtilityLike.Help}, {{0, 0}}, "HELP"},
    {SwitchKind::Flag | 0, {&UtilityLike.Help}, {{0, 0}}, "?"},
    {SwitchKind::ByteFile | Indirect | Ranged, {UtilityLike.IndirectText}, {{0, 1000}}, "@"},
    {SwitchKind::String | 0, {UtilityLike.Name}, {{0, sizeof UtilityLike.Name - 1}}, "NAME"},
    EndOfTable,
};
static_assert(IsWellFormedTable(UtilityLikeTable));
static_assert(UtilityLikeTable[0].Attributes == 0x16 && UtilityLikeTable[1].Attributes == 0x01 &&
              UtilityLikeTable[3].Attributes == 0x95);

// Every test starts from the channels and the prompt setting as they are at
// start-up, the fake action not yet called and the utility-like targets zero.
template <class Base>
class SwitchFixtureOf : public Base {
  protected:
    void SetUp() override {
        ResetChannelsAndPrompts();
        ResetFakeAction();
        UtilityLike = {};
    }
};

using SwitchFixture = SwitchFixtureOf<testing::Test>;
// With the console fixture's views of what was written.
using SwitchConsoleTest = SwitchFixtureOf<ConsoleTest>;

template <class Row>
using SwitchRowFixture = SwitchFixtureOf<testing::TestWithParam<Row>>;
