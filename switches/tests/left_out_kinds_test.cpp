// The switch processor as the program ships it handles only the kinds its
// table uses; an entry of any other kind is handled as an invalid kind code.
#include "console/tests/console_fixture.h"
#include "switches/help.h"
#include "switches/tests/switch_test_support.h"
#include "switches/value.h"

#include <string>

namespace {

constexpr SwitchKind LeftOutKinds[] = {SwitchKind::Hex, SwitchKind::Decimal, SwitchKind::String,
                                       SwitchKind::Action};
constexpr uint8_t InvalidKindCode = 0x08;

static_assert(!IsBuiltKind(SwitchKind::Hex) && !IsBuiltKind(SwitchKind::Decimal) &&
              !IsBuiltKind(SwitchKind::String) && !IsBuiltKind(SwitchKind::Action));

constexpr SwitchEntry TableWithHex[] = {
    {SwitchKind::Flag | 0, {nullptr}, {{0, 0}}, "HELP"},
    {SwitchKind::Hex | Word | Ranged, {nullptr}, {{0x10, 0xF0}}, "HW"},
    EndOfTable,
};
static_assert(IsWellFormedTable(TableWithHex) && !UsesOnlyBuiltKinds(TableWithHex));

using LeftOutKindTest = ConsoleTest;

// Stands in for the action routine: a left-out Action entry must never call it.
SwitchStatus FailIfCalled(const char*, const SwitchEntry&) {
    ADD_FAILURE() << "the action routine of a left-out kind was called";
    return Ok;
}

SwitchEntry EntryOf(uint8_t attributes, uint8_t* target) {
    SwitchEntry entry{attributes, {target}, {{1, 0x200}}, "X"};
    if ((attributes & KindMask) == static_cast<uint8_t>(SwitchKind::Action)) {
        entry.Target.Action = FailIfCalled;
    }
    return entry;
}

TEST_F(LeftOutKindTest, ValueIsRefusedAsForAnInvalidKindAndNothingIsStored) {
    const char* const rests[] = {"", "=5", ":5", "=", "5", "='text'"};
    for (const SwitchKind kind : LeftOutKinds) {
        for (const char* rest : rests) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", rest «" + rest +
                         "»");
            uint8_t target[2] = {Untouched, Untouched};
            uint8_t invalidTarget[2] = {Untouched, Untouched};
            const SwitchStatus status =
                ApplySwitchValue(EntryOf(kind | Word | Ranged, target), rest);
            EXPECT_EQ(status, ApplySwitchValue(
                                  EntryOf(InvalidKindCode | Word | Ranged, invalidTarget), rest));
            EXPECT_TRUE(IsFailure(status));
            EXPECT_EQ(BytesAt(target, 2), "\xAA\xAA");
        }
    }
}

TEST_F(LeftOutKindTest, HelpListsItAsAnInvalidKind) {
    uint8_t target[2];
    ShowSwitchEntry(EntryOf(InvalidKindCode | Word | Ranged, target));
    const std::string invalid = WrittenTo(1);
    EXPECT_EQ(invalid, "    X= Range 0001 to 0200 byte file \r\n");
    for (const SwitchKind kind : LeftOutKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        ResetFake();
        ShowSwitchEntry(EntryOf(kind | Word | Ranged, target));
        EXPECT_EQ(WrittenTo(1), invalid);
    }
}

// No kind of this build raises the failures with an empty text, and no table
// it accepts has a bad kind.
TEST(LeftOutKindErrorText, IsEmptyForTheFailuresNoBuiltKindRaises) {
    const char* const texts[] = {"Illegal switch",
                                 "Illegal character after switch name",
                                 "Switch value not in range",
                                 "",
                                 "",
                                 "Cannot open indirect file",
                                 "",
                                 "Switch is ambiguous",
                                 "Cannot read",
                                 "Too many nested indirect files"};
    constexpr uint8_t TextCount = sizeof texts / sizeof texts[0];
    for (uint8_t code = 0; code != TextCount; ++code) {
        SCOPED_TRACE(static_cast<int>(code));
        const ErrorTextResult result = ErrorText(static_cast<SwitchError>(code));
        EXPECT_TRUE(result.Found);
        EXPECT_EQ(std::string(result.Text), texts[code]);
    }
    EXPECT_FALSE(ErrorText(static_cast<SwitchError>(TextCount)).Found);
    EXPECT_EQ(std::string(ErrorText(static_cast<SwitchError>(TextCount)).Text), "");
}

} // namespace
