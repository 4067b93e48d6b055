#include "platform/fake/fake_platform.h"

#include "platform/services.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

FakePlatform State;
jmp_buf* TerminateTarget = nullptr;
int TerminateCode = 0;
constexpr uint16_t FirstFileHandle = 5;

} // namespace

FakePlatform& Fake() { return State; }

void ResetFake() {
    State = FakePlatform{};
    ForgetUppercaseChoice();
}

std::string WrittenTo(uint16_t handle) {
    std::string all;
    for (const FakeWrite& write : State.Writes) {
        if (write.Handle == handle) {
            all += write.Bytes;
        }
    }
    return all;
}

int RunUntilTerminate(void (*body)()) {
    jmp_buf target;
    jmp_buf* outer = TerminateTarget;
    TerminateTarget = &target;
    int code = -1;
    // Built without exceptions: Terminate leaves the body by longjmp.
    if (setjmp(target) == 0) { // NOLINT(cert-err52-cpp)
        body();
    } else {
        code = TerminateCode;
    }
    TerminateTarget = outer;
    return code;
}

uint8_t GetCommandTail(char* destination) {
    const size_t length = State.CommandTail.size() < CommandTailCapacity ? State.CommandTail.size()
                                                                         : CommandTailCapacity;
    memcpy(destination, State.CommandTail.data(), length);
    destination[length] = '\0';
    return static_cast<uint8_t>(length);
}

char GetSwitchChar() { return State.SwitchChar; }

namespace {

constexpr uint16_t MultiplexUppercaseChar = 0x1213;

void RecordUppercaseCall(const char* format, unsigned first, unsigned second = 0,
                         unsigned third = 0) {
    char line[sizeof("CALL 0000:0000 00")];
    (void)snprintf(line, sizeof line, format, first, second, third);
    State.UppercaseCalls.push_back(line);
}

char MappedUppercase(char character) {
    const auto mapped = State.UppercaseMap.find(character);
    if (mapped != State.UppercaseMap.end()) {
        return mapped->second;
    }
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

} // namespace

char CountryUppercase(char character) {
    RecordUppercaseCall("6520 %02X", static_cast<uint8_t>(character));
    return State.CountryRules ? MappedUppercase(character) : character;
}

FarAddress CountryCaseMap() {
    State.UppercaseCalls.emplace_back("3800");
    return State.CaseMap;
}

char CallCaseMap(FarAddress routine, char character) {
    RecordUppercaseCall("CALL %04X:%04X %02X", routine >> 16, routine & 0xFFFF,
                        static_cast<uint8_t>(character));
    const auto mapped = State.UppercaseMap.find(character);
    return mapped != State.UppercaseMap.end() ? mapped->second : character;
}

char MultiplexUppercase(char character) {
    RecordUppercaseCall("1213 %02X", static_cast<uint8_t>(character));
    return State.Multiplex ? MappedUppercase(character)
                           : static_cast<char>(MultiplexUppercaseChar & 0xFF);
}

void WriteHandle(uint16_t handle, const char* text, uint16_t length) {
    if (static_cast<int>(State.Writes.size()) == State.StopAtWrite) {
        Terminate(State.StopExitCode);
    }
    State.Writes.push_back({handle, std::string(text, length)});
}

void TeletypeChar(char character) { State.Teletype += character; }

bool OpenForRead(const char* path, uint16_t& handle) {
    State.OpenedPaths.push_back(path);
    if (!State.Files.contains(path)) {
        return false;
    }
    uint16_t next = FirstFileHandle;
    while (State.OpenFiles.contains(next)) {
        ++next;
    }
    State.OpenFiles[next] = path;
    State.ReadPositions[next] = 0;
    handle = next;
    return true;
}

namespace {

uint16_t ReadInput(char* buffer, uint16_t count) {
    State.InputReadCounts.push_back(count);
    if (State.InputFails) {
        return ReadFailed;
    }
    std::string chunk;
    if (!State.InputChunks.empty()) {
        chunk = State.InputChunks.front();
        State.InputChunks.erase(State.InputChunks.begin());
        if (chunk.size() > count) {
            State.InputChunks.insert(State.InputChunks.begin(), chunk.substr(count));
            chunk.resize(count);
        }
    } else {
        chunk = State.InputStream.substr(0, count);
        State.InputStream.erase(0, chunk.size());
    }
    chunk.copy(buffer, chunk.size());
    return static_cast<uint16_t>(chunk.size());
}

} // namespace

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
    char* bytes = static_cast<char*>(buffer);
    if (handle == 0) {
        return ReadInput(bytes, count);
    }
    const auto open = State.OpenFiles.find(handle);
    if (open == State.OpenFiles.end()) {
        return ReadFailed;
    }
    const FakeFile& file = State.Files[open->second];
    if (file.ReadFails) {
        return ReadFailed;
    }
    size_t& position = State.ReadPositions[handle];
    const size_t available = file.Content.size() - position;
    const size_t length = available < count ? available : count;
    memcpy(bytes, file.Content.data() + position, length);
    position += length;
    return static_cast<uint16_t>(length);
}

void CloseHandle(uint16_t handle) {
    ++State.CloseCount;
    State.OpenFiles.erase(handle);
    State.ReadPositions.erase(handle);
}

uint8_t ReadKeyNoEcho() {
    if (State.KeysRead >= State.Keys.size()) {
        return '\r';
    }
    return static_cast<uint8_t>(State.Keys[State.KeysRead++]);
}

void Terminate(uint8_t exitCode) {
    if (TerminateTarget == nullptr) {
        (void)fprintf(stderr, "Terminate(%u) outside RunUntilTerminate\n", exitCode);
        _Exit(99);
    }
    TerminateCode = exitCode;
    longjmp(*TerminateTarget, 1); // NOLINT(cert-err52-cpp): see RunUntilTerminate
}

void SetStopExitCode(uint8_t exitCode) { State.StopExitCode = exitCode; }

void PortWrite(uint16_t port, uint8_t value) {
    char line[sizeof("OUT 0000 00")];
    (void)snprintf(line, sizeof line, "OUT %04X %02X", port, value);
    State.Events.push_back(line);
}

void MaskInterrupts() { State.Events.push_back("CLI"); }

void UnmaskInterrupts() { State.Events.push_back("STI"); }
