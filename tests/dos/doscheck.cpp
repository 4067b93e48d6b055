// DOSCHECK.COM: the DOS platform layer's own checks, run in DOSBox by the
// harness's self-test. It takes the place of the utility behind the same
// start-up stub and prints one line per check; the exit code counts failures.
#include "app/utility.h"
#include "platform/services.h"

#include <stddef.h>
#include <stdint.h>

extern "C" {
void* memcpy(void* destination, const void* source, size_t count);
void* memmove(void* destination, const void* source, size_t count);
void* memset(void* destination, int value, size_t count);
int memcmp(const void* left, const void* right, size_t count);
}

namespace {

constexpr uint16_t StandardOutput = 1;
constexpr uint16_t DirectionFlag = 0x0400;

uint8_t Failures = 0;

void Print(const char* text) {
    uint16_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    WriteHandle(StandardOutput, text, length);
}

void Check(const char* name, bool passed) {
    Print(name);
    Print(passed ? ": ok\r\n" : ": FAILED\r\n");
    if (!passed) {
        ++Failures;
    }
}

bool DirectionFlagClear() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
    return (flags & DirectionFlag) == 0;
}

bool Equal(const char* bytes, const char* expected, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if (bytes[i] != expected[i]) {
            return false;
        }
    }
    return true;
}

void CheckMemcpy() {
    char destination[8] = "-------";
    const void* result = memcpy(destination + 1, "abcde", 5);
    Check("memcpy", result == destination + 1 && Equal(destination, "-abcde-", 8));
}

void CheckMemmove() {
    char down[] = "0123456789";
    const void* result = memmove(down, down + 2, 6);
    Check("memmove to a lower address",
          result == down && Equal(down, "2345676789", 11) && DirectionFlagClear());
    char up[] = "0123456789";
    result = memmove(up + 2, up, 6);
    Check("memmove to a higher address",
          result == up + 2 && Equal(up, "0101234589", 11) && DirectionFlagClear());
    char none[] = "ab";
    Check("memmove of nothing", memmove(none + 1, none, 0) == none + 1 && Equal(none, "ab", 3));
}

void CheckMemset() {
    char area[6] = "-----";
    const void* result = memset(area + 1, 0x1AB, 3);
    Check("memset", result == area + 1 && Equal(area, "-\xAB\xAB\xAB-", 6));
}

void CheckMemcmp() {
    Check("memcmp equal", memcmp("abc\x90", "abc\x90", 4) == 0);
    Check("memcmp less", memcmp("abc\x10", "abc\x90", 4) < 0);
    Check("memcmp greater, bytes unsigned", memcmp("ab\xF0", "ab\x01", 3) > 0);
    Check("memcmp of nothing", memcmp("a", "b", 0) == 0);
}

void CheckFiles() {
    uint16_t handle = 0;
    Check("OpenForRead of a missing file", !OpenForRead("NOSUCH.TXT", handle));
    char buffer[4];
    Check("ReadHandle of a closed handle", ReadHandle(99, buffer, sizeof buffer) == ReadFailed);
    // EMPTY.TXT, which the harness gives us, is at its end at once: 0 bytes,
    // not a failure.
    const bool opened = OpenForRead("EMPTY.TXT", handle);
    Check("ReadHandle at the end", opened && ReadHandle(handle, buffer, sizeof buffer) == 0);
    if (opened) {
        CloseHandle(handle);
    }
}

} // namespace

void RunUtility() {
    CheckMemcpy();
    CheckMemmove();
    CheckMemset();
    CheckMemcmp();
    CheckFiles();
    Terminate(Failures);
}
