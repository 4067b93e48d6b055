// The platform services over MS-DOS (int 21h, int 2Fh), the PC BIOS (int 10h)
// and the processor's port and interrupt-flag instructions. KWSHIFT.COM runs
// in real mode with CS = DS = ES = SS, so a pointer is an offset in that segment.
// Each call goes through a gate of gates.asm, which keeps every general
// register but those it answers in, and names in its asm exactly the registers
// it passes and gets back: AX always, DX too from DosGate, and the flags, of
// which only CF is defined from DosGate. Segment registers are the caller's to
// keep: DOS and the BIOS keep them (CopyPspText relies on ES = DS), and
// CaseMapGate keeps DS and ES for the case map, which owes us AL alone. Which
// uppercase service is asked is chosen in platform/uppercase.cpp, over the
// primitives here.
#include "platform/services.h"
#include "platform/uppercase.h"

#include <stddef.h>
#include <stdint.h>

namespace {

constexpr uint8_t DosVector = 0x21;

// int 21h: the function in AH and the subfunction, where there is one, in AL.
constexpr uint16_t DosCharInputNoEcho = 0x0800;
constexpr uint16_t DosGetSwitchChar = 0x3700;
constexpr uint16_t DosGetCountryInfo = 0x3800;
constexpr uint16_t DosOpenReadOnly = 0x3D00;
constexpr uint16_t DosCloseHandle = 0x3E00;
constexpr uint16_t DosReadHandle = 0x3F00;
constexpr uint16_t DosWriteHandle = 0x4000;
constexpr uint16_t DosGetDeviceInfo = 0x4400;
constexpr uint16_t DosGetInputStatus = 0x4406;
constexpr uint16_t DosTerminate = 0x4C00;
constexpr uint16_t DosCapitaliseChar = 0x6520;

// int 2Fh: the DOS kernel's uppercase-character function; the character is
// passed on the stack (by the gate, from CX).
constexpr uint16_t MultiplexUppercaseChar = 0x1213;

// int 10h: teletype output; BH holds the page and BL the colour.
constexpr uint16_t VideoTeletype = 0x0E00;
constexpr uint16_t TeletypePage0Colour0 = 0x0000;

constexpr uint16_t StandardInput = 0;
constexpr uint16_t PspTailLength = 0x80;
constexpr uint16_t PspTailText = 0x81;
constexpr uint16_t DeviceInfoIsDevice = 0x0080;
constexpr uint16_t DeviceInfoIsNul = 0x0004;
constexpr uint8_t InputStatusAtEnd = 0x00;
constexpr uint8_t SwitchCharUnsupported = 0xFF;
constexpr char DefaultSwitchChar = '/';

uint16_t Offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// DS is a .COM program's own segment, which is its PSP (the stub reads it too).
uint8_t ReadPspByte(uint16_t offset) {
    uint8_t value;
    asm volatile("movb (%[offset]), %[value]"
                 : [value] "=q"(value)
                 : [offset] "b"(offset)
                 : "memory");
    return value;
}

// One string move from the PSP at offset, and a NUL where it stopped.
void CopyPspText(uint16_t offset, char* destination, uint16_t count) {
    asm volatile("rep movsb" : "+S"(offset), "+D"(destination), "+c"(count) : : "memory");
    *destination = '\0';
}

// What int 21h 38h fills: 34 bytes from DOS 3.0, the case-map routine's far
// address at 12h; the rest is room for a DOS that writes more. In .bss, zero
// until the one call of a run.
struct CountryInformation {
    uint8_t Formats[0x12];
    uint16_t CaseMapOffset;
    uint16_t CaseMapSegment;
    uint8_t Room[64 - 0x16];
};
static_assert(offsetof(CountryInformation, CaseMapOffset) == 0x12);

constinit CountryInformation Country = {};

// DOS function 08h returns the last byte again and again at the end of a
// redirected file, and never a key from the NUL device, so both ends are
// looked for first.
bool InputAtEnd() {
    uint16_t ax = DosGetDeviceInfo;
    uint16_t info;
    bool failed;
    asm volatile("callw DosGate" : "+a"(ax), "=d"(info), "=@ccc"(failed) : "b"(StandardInput));
    if (failed) {
        return false;
    }
    if ((info & DeviceInfoIsDevice) != 0) {
        return (info & DeviceInfoIsNul) != 0;
    }
    ax = DosGetInputStatus;
    asm volatile("callw DosGate" : "+a"(ax), "=d"(info) : "b"(StandardInput));
    return static_cast<uint8_t>(ax) == InputStatusAtEnd;
}

} // namespace

char CountryUppercase(char character) {
    uint16_t ax = DosCapitaliseChar;
    uint16_t dx = static_cast<uint8_t>(character);
    bool failed;
    asm volatile("callw DosGate" : "+a"(ax), "+d"(dx), "=@ccc"(failed));
    return failed ? character : static_cast<char>(dx);
}

FarAddress CountryCaseMap() {
    uint16_t ax = DosGetCountryInfo;
    uint16_t dx = Offset(&Country);
    bool failed;
    asm volatile("callw DosGate" : "+a"(ax), "+d"(dx), "=@ccc"(failed) : : "memory");
    if (failed) {
        return 0;
    }
    return static_cast<FarAddress>(Country.CaseMapSegment) << 16 | Country.CaseMapOffset;
}

char CallCaseMap(FarAddress routine, char character) {
    uint16_t ax = static_cast<uint8_t>(character);
    asm volatile("callw CaseMapGate" : "+a"(ax) : "b"(routine) : "cc");
    return static_cast<char>(ax);
}

// The gate pushes all of CX: the character zero-extended, so the word is defined.
char MultiplexUppercase(char character) {
    uint16_t ax = MultiplexUppercaseChar;
    const uint16_t word = static_cast<uint8_t>(character);
    asm volatile("callw MultiplexGate" : "+a"(ax) : "c"(word));
    return static_cast<char>(ax);
}

uint8_t GetCommandTail(char* destination) {
    uint8_t length = ReadPspByte(PspTailLength);
    if (length > CommandTailCapacity) {
        length = CommandTailCapacity;
    }
    CopyPspText(PspTailText, destination, length);
    return length;
}

char GetSwitchChar() {
    uint16_t ax = DosGetSwitchChar;
    uint16_t dx;
    asm volatile("callw DosGate" : "+a"(ax), "=d"(dx));
    if (static_cast<uint8_t>(ax) == SwitchCharUnsupported) {
        return DefaultSwitchChar;
    }
    return static_cast<char>(dx); // DL only: DH is not part of the answer
}

void WriteHandle(uint16_t handle, const char* text, uint16_t length) {
    uint16_t ax = DosWriteHandle;
    uint16_t dx = Offset(text);
    asm volatile("callw DosGate" : "+a"(ax), "+d"(dx) : "b"(handle), "c"(length) : "cc", "memory");
}

void TeletypeChar(char character) {
    uint16_t ax = VideoTeletype | static_cast<uint8_t>(character);
    asm volatile("callw VideoGate" : "+a"(ax) : "b"(TeletypePage0Colour0) : "cc");
}

bool OpenForRead(const char* path, uint16_t& handle) {
    uint16_t ax = DosOpenReadOnly;
    uint16_t dx = Offset(path);
    bool failed;
    asm volatile("callw DosGate" : "+a"(ax), "+d"(dx), "=@ccc"(failed) : : "memory");
    if (failed) {
        return false;
    }
    handle = ax;
    return true;
}

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
    uint16_t ax = DosReadHandle;
    uint16_t dx = Offset(buffer);
    bool failed;
    asm volatile("callw DosGate"
                 : "+a"(ax), "+d"(dx), "=@ccc"(failed)
                 : "b"(handle), "c"(count)
                 : "memory");
    // More than was asked, from a redirector or resident program, is no count
    // to trust: the caller would store past what it asked for.
    if (failed || ax > count) {
        return ReadFailed;
    }
    return ax;
}

void CloseHandle(uint16_t handle) {
    uint16_t ax = DosCloseHandle;
    uint16_t dx;
    asm volatile("callw DosGate" : "+a"(ax), "=d"(dx) : "b"(handle) : "cc");
}

uint8_t ReadKeyNoEcho() {
    if (InputAtEnd()) {
        return '\r';
    }
    uint16_t ax = DosCharInputNoEcho;
    uint16_t dx;
    asm volatile("callw DosGate" : "+a"(ax), "=d"(dx) : : "cc");
    return static_cast<uint8_t>(ax);
}

void Terminate(uint8_t exitCode) {
    asm volatile("int %[dos]" : : "a"(DosTerminate | exitCode), [dos] "i"(DosVector));
    __builtin_unreachable();
}

// handlers.asm ends a stopped program with it.
extern "C" uint8_t StopExitCode;

void SetStopExitCode(uint8_t exitCode) { StopExitCode = exitCode; }

void PortWrite(uint16_t port, uint8_t value) {
    asm volatile("outb %[value], %[port]" : : [value] "a"(value), [port] "d"(port) : "memory");
}

void MaskInterrupts() { asm volatile("cli" : : : "memory"); }

void UnmaskInterrupts() { asm volatile("sti" : : : "memory"); }
