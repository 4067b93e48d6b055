// The operating-system, firmware and port services the program calls.
// Three builds implement this header: platform/dos (the product), platform/host
// (Linux, port writes logged) and platform/fake (scripted, for unit tests).
// platform/README.md says what each service gives on each build.
#pragma once

#include <stdint.h>

// Longest command tail DOS keeps in the program segment prefix.
inline constexpr uint8_t CommandTailCapacity = 127;

// Copies the command tail (as typed, leading blank included, no CR) and a NUL
// into destination, which holds CommandTailCapacity characters and the NUL;
// returns the tail's length.
uint8_t GetCommandTail(char* destination);

// The switch character, normally '/'.
char GetSwitchChar();

// Uppercase form of one character under the active country rules.
char UppercaseChar(char character);

// Writes length bytes; the result is ignored.
void WriteHandle(uint16_t handle, const char* text, uint16_t length);

// One character to the screen at the cursor.
void TeletypeChar(char character);

// Opens a file read-only. Returns false when it cannot be opened.
bool OpenForRead(const char* path, uint16_t& handle);

// What ReadHandle gives when the read fails: never a count, as no caller asks
// for that many bytes.
inline constexpr uint16_t ReadFailed = 0xFFFF;

// Returns the bytes placed in buffer (0 at the end of the file), or ReadFailed:
// never more than count.
uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count);

void CloseHandle(uint16_t handle);

// Waits for one key, not echoed. An extended key comes as 00h, then its code.
// When the input has ended, returns CR, as if Enter were pressed.
uint8_t ReadKeyNoEcho();

[[noreturn]] void Terminate(uint8_t exitCode);

// The exit code the program ends with when the system stops it part-way
// (on DOS: Ctrl-C, Ctrl-Break, Abort at a disk error): 1 until set. A stop
// with exit code 0 has not failed, and says nothing of a failure.
void SetStopExitCode(uint8_t exitCode);

void PortWrite(uint16_t port, uint8_t value);
void MaskInterrupts();
void UnmaskInterrupts();
