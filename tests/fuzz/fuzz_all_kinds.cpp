// A table with every kind, widths, hidden and ranged entries and an action
// routine, under arbitrary command text, files and input. Each target is a
// global of exactly its size, so AddressSanitizer sees any write past it.
#include "switches/switch_table.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

uint8_t FlagByte;
uint16_t FlagWord;
uint8_t HexByte;
uint16_t HexWord;
uint16_t DecimalWord;
uint8_t DecimalByte;
char ShortString[8 + 1];
char EmptyString[0 + 1];
char LongString[255 + 1];
char IndirectText[40 + 1];
char DataFile[5 + 1];
uint8_t ChoiceByte;
uint16_t ChoiceWord;
uint16_t InvalidTarget;

constexpr ChoiceList Colours[] = {{1, "RED"}, {2, "GREEN"}, {0x1234, "BLUE"}, {0, ""}};
constexpr ChoiceList NoChoices[] = {{7, ""}};

SwitchStatus Act(const char* value, const SwitchEntry&) {
    if (value[0] == '\0') {
        return SwitchFailure(SwitchError::IllegalSwitch);
    }
    if (value[0] == 'X') {
        return SwitchFailure(static_cast<SwitchError>(value[1]));
    }
    return SwitchSuccess;
}

constexpr SwitchEntry AllKinds[] = {
    {SwitchKind::ByteFile | 0, {DataFile}, {{0, 5}}, "F"},
    {SwitchKind::Flag | 0, {&FlagByte}, {{0, 0}}, "FAST"},
    {SwitchKind::Flag | Word | Hidden, {&FlagWord}, {{0, 0}}, "FW"},
    {SwitchKind::Hex | Ranged, {&HexByte}, {{0x10, 0xF0}}, "HB"},
    {SwitchKind::Hex | Word, {&HexWord}, {{0, 0}}, "HW"},
    {SwitchKind::Decimal | Word | Ranged, {&DecimalWord}, {{10, 500}}, "NUM"},
    {SwitchKind::Decimal | 0x30, {&DecimalByte}, {{0, 0}}, "NUMBER"},
    {SwitchKind::String | Ranged, {ShortString}, {{0, 8}}, "NAME"},
    {SwitchKind::String | 0, {EmptyString}, {{0, 0}}, "NONE"},
    {SwitchKind::String | Hidden, {LongString}, {{0, 255}}, "LONG"},
    {SwitchKind::ByteFile | Indirect | Ranged, {IndirectText}, {{0, 40}}, "@"},
    {SwitchKind::Choice | 0, {&ChoiceByte}, {.Choices = Colours}, "COLOUR"},
    {SwitchKind::Choice | Word | Hidden, {&ChoiceWord}, {.Choices = Colours}, "CW"},
    {SwitchKind::Choice | 0, {&ChoiceByte}, {.Choices = NoChoices}, "EMPTY"},
    {SwitchKind::Action | 0, {.Action = Act}, {{0, 0}}, "ACT"},
    {0x08 | Ranged, {&InvalidTarget}, {{1, 2}}, "BAD"},
    {0x20, {&InvalidTarget}, {{0, 0}}, "ZERO"},
    EndOfTable,
};

static_assert(IsWellFormedTable(AllKinds));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParse parse = ScriptFakeFromFuzzInput(data, size);
    const bool parsed = ParseSwitchText(parse.Text.c_str(), AllKinds, parse.SkipCount);
    CheckParseOutcome(parsed);
    return 0;
}
