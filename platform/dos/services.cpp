// The platform services over MS-DOS (int 21h, int 2Fh), the PC BIOS (int 10h)
// and the processor's port and interrupt-flag instructions. KWSHIFT.COM runs
// in real mode with CS = DS = ES = SS, so a pointer is an offset in that segment.
// Each call names in its asm exactly the registers it passes and gets back;
// AX is always taken as changed.
#include "platform/services.h"

#include <stdint.h>

namespace {

constexpr uint8_t VideoVector = 0x10;
constexpr uint8_t DosVector = 0x21;
constexpr uint8_t MultiplexVector = 0x2F;

// int 21h: the function in AH and the subfunction, where there is one, in AL.
constexpr uint16_t DosCharInputNoEcho = 0x0800;
constexpr uint16_t DosGetSwitchChar = 0x3700;
constexpr uint16_t DosOpenReadOnly = 0x3D00;
constexpr uint16_t DosCloseHandle = 0x3E00;
constexpr uint16_t DosReadHandle = 0x3F00;
constexpr uint16_t DosWriteHandle = 0x4000;
constexpr uint16_t DosGetDeviceInfo = 0x4400;
constexpr uint16_t DosGetInputStatus = 0x4406;
constexpr uint16_t DosTerminate = 0x4C00;
constexpr uint16_t DosGetPsp = 0x6200;
constexpr uint16_t DosCapitaliseChar = 0x6520;

// int 2Fh: the DOS kernel's uppercase-character function; the character is
// passed on the stack.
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

uint16_t ProgramSegmentPrefix() {
    uint16_t ax = DosGetPsp;
    uint16_t segment;
    asm volatile("int %[dos]" : "+a"(ax), "=b"(segment) : [dos] "i"(DosVector));
    return segment;
}

uint8_t ReadFarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %[segment], %%fs\n\tmovb %%fs:(%[offset]), %[value]"
                 : [value] "=q"(value)
                 : [segment] "r"(segment), [offset] "b"(offset)
                 : "memory");
    return value;
}

// Resident code behind int 2Fh is not always careful with registers, so all
// of them but SP and the segment registers are taken as changed.
char MultiplexUppercase(char character) {
    uint16_t ax = MultiplexUppercaseChar;
    uint16_t argument = static_cast<uint8_t>(character);
    asm volatile("pushl %%ebp\n\t"
                 "pushw %[argument]\n\t"
                 "int %[multiplex]\n\t"
                 "popw %[argument]\n\t"
                 "popl %%ebp"
                 : "+a"(ax), [argument] "+c"(argument)
                 : [multiplex] "i"(MultiplexVector)
                 : "ebx", "edx", "esi", "edi", "cc", "memory");
    return static_cast<char>(ax);
}

// Returns false when the country rules are not available.
bool CountryUppercase(char character, char& uppercase) {
    uint16_t ax = DosCapitaliseChar;
    uint16_t dx = static_cast<uint8_t>(character);
    bool failed;
    asm volatile("int %[dos]" : "+a"(ax), "+d"(dx), "=@ccc"(failed) : [dos] "i"(DosVector));
    uppercase = static_cast<char>(dx);
    return !failed;
}

char AsciiUppercase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

enum class UppercaseService : uint8_t { NotProbed, Multiplex, Country, Ascii };

constinit UppercaseService ChosenUppercase = UppercaseService::NotProbed;

// A system without the service leaves AX as it was, or fails the call; either
// way 'a' does not come back as 'A'.
UppercaseService ProbeUppercase() {
    if (MultiplexUppercase('a') == 'A') {
        return UppercaseService::Multiplex;
    }
    char uppercase;
    if (CountryUppercase('a', uppercase) && uppercase == 'A') {
        return UppercaseService::Country;
    }
    return UppercaseService::Ascii;
}

// DOS function 08h returns the last byte again and again at the end of a
// redirected file, and never a key from the NUL device, so both ends are
// looked for first.
bool InputAtEnd() {
    uint16_t ax = DosGetDeviceInfo;
    uint16_t info;
    bool failed;
    asm volatile("int %[dos]"
                 : "+a"(ax), "=d"(info), "=@ccc"(failed)
                 : "b"(StandardInput), [dos] "i"(DosVector));
    if (failed) {
        return false;
    }
    if ((info & DeviceInfoIsDevice) != 0) {
        return (info & DeviceInfoIsNul) != 0;
    }
    ax = DosGetInputStatus;
    asm volatile("int %[dos]" : "+a"(ax) : "b"(StandardInput), [dos] "i"(DosVector));
    return static_cast<uint8_t>(ax) == InputStatusAtEnd;
}

} // namespace

uint8_t GetCommandTail(char* destination) {
    const uint16_t segment = ProgramSegmentPrefix();
    uint8_t length = ReadFarByte(segment, PspTailLength);
    if (length > CommandTailCapacity) {
        length = CommandTailCapacity;
    }
    for (uint8_t i = 0; i < length; ++i) {
        destination[i] =
            static_cast<char>(ReadFarByte(segment, static_cast<uint16_t>(PspTailText + i)));
    }
    return length;
}

char GetSwitchChar() {
    uint16_t ax = DosGetSwitchChar;
    uint16_t dx;
    asm volatile("int %[dos]" : "+a"(ax), "=d"(dx) : [dos] "i"(DosVector));
    if (static_cast<uint8_t>(ax) == SwitchCharUnsupported) {
        return DefaultSwitchChar;
    }
    return static_cast<char>(dx); // DL only: DH is not part of the answer
}

char UppercaseChar(char character) {
    if (ChosenUppercase == UppercaseService::NotProbed) {
        ChosenUppercase = ProbeUppercase();
    }
    char uppercase;
    if (ChosenUppercase == UppercaseService::Multiplex) {
        return MultiplexUppercase(character);
    }
    if (ChosenUppercase == UppercaseService::Country && CountryUppercase(character, uppercase)) {
        return uppercase;
    }
    return AsciiUppercase(character);
}

void WriteHandle(uint16_t handle, const char* text, uint16_t length) {
    uint16_t ax = DosWriteHandle;
    asm volatile("int %[dos]"
                 : "+a"(ax)
                 : "b"(handle), "c"(length), "d"(Offset(text)), [dos] "i"(DosVector)
                 : "cc", "memory");
}

// Some video BIOSes lose BP, or other registers, in int 10h.
void TeletypeChar(char character) {
    uint16_t ax = VideoTeletype | static_cast<uint8_t>(character);
    uint16_t bx = TeletypePage0Colour0;
    asm volatile("pushl %%ebp\n\tint %[video]\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx)
                 : [video] "i"(VideoVector)
                 : "ecx", "edx", "esi", "edi", "cc", "memory");
}

bool OpenForRead(const char* path, uint16_t& handle) {
    uint16_t ax = DosOpenReadOnly;
    bool failed;
    asm volatile("int %[dos]"
                 : "+a"(ax), "=@ccc"(failed)
                 : "d"(Offset(path)), [dos] "i"(DosVector)
                 : "memory");
    if (failed) {
        return false;
    }
    handle = ax;
    return true;
}

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
    uint16_t ax = DosReadHandle;
    bool failed;
    asm volatile("int %[dos]"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(count), "d"(Offset(buffer)), [dos] "i"(DosVector)
                 : "memory");
    return failed ? 0 : ax;
}

void CloseHandle(uint16_t handle) {
    uint16_t ax = DosCloseHandle;
    asm volatile("int %[dos]" : "+a"(ax) : "b"(handle), [dos] "i"(DosVector) : "cc");
}

uint8_t ReadKeyNoEcho() {
    if (InputAtEnd()) {
        return '\r';
    }
    uint16_t ax = DosCharInputNoEcho;
    asm volatile("int %[dos]" : "+a"(ax) : [dos] "i"(DosVector) : "cc");
    return static_cast<uint8_t>(ax);
}

void Terminate(uint8_t exitCode) {
    asm volatile("int %[dos]" : : "a"(DosTerminate | exitCode), [dos] "i"(DosVector));
    __builtin_unreachable();
}

void PortWrite(uint16_t port, uint8_t value) {
    asm volatile("outb %[value], %[port]" : : [value] "a"(value), [port] "d"(port) : "memory");
}

void MaskInterrupts() { asm volatile("cli" : : : "memory"); }

void UnmaskInterrupts() { asm volatile("sti" : : : "memory"); }
