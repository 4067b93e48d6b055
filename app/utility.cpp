#include "app/utility.h"

#include "app/switch_stage.h"
#include "console/channels.h"
#include "console/number_text.h"
#include "platform/services.h"

namespace {

constexpr uint16_t CurrentBase = 0x0300;
constexpr uint16_t BaseSelectRegister = CurrentBase + 0x09;

// DP8390 command register: page 3, remote DMA aborted, controller stopped.
constexpr uint8_t SelectPage3Stopped = 0xE1;
// The same at the new base, back on page 0.
constexpr uint8_t SelectPage0Stopped = 0x21;
constexpr uint8_t BaseSelectAlwaysSet = 0x08;

const char* const Banner = "\r\nKWSHIFT Utility V1.01 - Kelpwire adapter IOBASE relocation\r\n";

constexpr char RelocationText[] =
    "\r\nThe Kelpwire adapter at IOBASE 0300h has been temporarily relocated to\r\n"
    "IOBASE xxxxh.  You must now run KWCONFIG and select manual configuration\r\n"
    "to make a permanent change to the adapter IOBASE.\r\n";

// The new base's four digits replace the text's only "xxxx".
constexpr unsigned PlaceholderOffset = [] {
    unsigned offset = 0;
    while (RelocationText[offset] != 'x') {
        ++offset;
    }
    return offset;
}();

static_assert(RelocationText[PlaceholderOffset + 3] == 'x' &&
              RelocationText[PlaceholderOffset + 4] == 'h');

// The printed message: a writable copy of the text, made at compile time.
struct RelocationBuffer {
    char Text[sizeof RelocationText];
};

constexpr RelocationBuffer CopyOfRelocationText() {
    RelocationBuffer buffer{};
    for (unsigned i = 0; i < sizeof RelocationText; ++i) {
        buffer.Text[i] = RelocationText[i];
    }
    return buffer;
}

constinit RelocationBuffer RelocationMessage = CopyOfRelocationText();

// Bits 5-6 of the base become bits 0-1 of the base-select register.
constexpr uint8_t BaseSelectValue(uint16_t newBase) {
    return static_cast<uint8_t>(((newBase & 0x0060) >> 5) | BaseSelectAlwaysSet);
}

static_assert(BaseSelectValue(0x0300) == 0x08 && BaseSelectValue(0x0320) == 0x09 &&
              BaseSelectValue(0x0340) == 0x0A && BaseSelectValue(0x0360) == 0x0B);

} // namespace

void PutHexWord(uint16_t value, char* destination) { FormatHexWord(value, destination); }

void RelocateAdapter(uint16_t newBase) {
    MaskInterrupts();
    PortWrite(CurrentBase, SelectPage3Stopped);
    PortWrite(BaseSelectRegister, BaseSelectValue(newBase));
    PortWrite(newBase, SelectPage0Stopped);
    UnmaskInterrupts();
}

void RunUtility() {
    PrintText(Banner);
    RunSwitchStage();
    RelocateAdapter(AdapterBase);
    // The adapter has moved: a stop while its message is printed cuts the
    // message short, but the run has done what it was for.
    SetStopExitCode(0);
    PutHexWord(AdapterBase, RelocationMessage.Text + PlaceholderOffset);
    PrintText(RelocationMessage.Text);
    Terminate(0);
}
