#include "app/switch_stage.h"

#include "console/channels.h"
#include "platform/services.h"
#include "switches/help.h"
#include "switches/parse.h"

uint16_t AdapterBase = 0x0320;
uint8_t HelpRequested = 0;

char IndirectArea[IndirectCapacity + 1];

namespace {

constexpr ChoiceList IobaseChoices[] = {
    {0x0320, "320"},
    {0x0340, "340"},
    {0x0360, "360"},
    {0, ""},
};

// A Flag stored as one byte: no width, range or other attribute bits.
constexpr uint8_t ByteFlag = static_cast<uint8_t>(SwitchKind::Flag);

const char* const HelpHeading = "\r\nValid command line switches:\r\n";

} // namespace

constexpr SwitchEntry UtilitySwitches[] = {
    {SwitchKind::Choice | Word, {&AdapterBase}, {.Choices = IobaseChoices}, "IOBASE"},
    {ByteFlag, {&HelpRequested}, {{0, 0}}, "HELP"},
    {ByteFlag, {&HelpRequested}, {{0, 0}}, "?"},
    {SwitchKind::ByteFile | Indirect | Ranged, {IndirectArea}, {{0, IndirectCapacity}}, "@"},
    EndOfTable,
};

static_assert(IsWellFormedTable(UtilitySwitches));
static_assert(
    UsesOnlyBuiltKinds(UtilitySwitches),
    "the table uses a switch kind the build leaves out: see KWSHIFT_PROGRAM_SWITCH_KINDS");
static_assert(UtilitySwitches[0].Attributes == 0x16 && UtilitySwitches[1].Attributes == 0x01 &&
              UtilitySwitches[2].Attributes == 0x01 && UtilitySwitches[3].Attributes == 0x95);

static_assert(IndirectCapacity >= CommandTailCapacity);

void RunSwitchStage() {
    // The tail is parsed from the indirect file's area: a file read there
    // replaces the text being parsed, so the two are never needed at once.
    FetchCommandTail(IndirectArea);
    if (!ParseSwitchText(IndirectArea, UtilitySwitches, 0)) {
        Terminate(1);
    }
    if (HelpRequested == 1) {
        PrintText(HelpHeading);
        ShowSwitchHelp(UtilitySwitches);
        Terminate(0);
    }
}
