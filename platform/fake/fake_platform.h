// A scripted platform for unit tests: the test sets what the services return
// and reads back what the program asked of them.
#pragma once

#include "platform/uppercase.h"

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct FakeFile {
    std::string Content;
    bool ReadFails = false; // opens, but every read fails
};

struct FakeWrite {
    uint16_t Handle;
    std::string Bytes;
};

struct FakePlatform {
    std::string CommandTail;
    char SwitchChar = '/';
    // The uppercase services of this DOS, which platform/uppercase.cpp
    // chooses among. 6520h and 1213h, where they answer, give ASCII rules
    // with UppercaseMap over them; the case-map routine gives UppercaseMap
    // alone and leaves every other character.
    std::map<char, char> UppercaseMap;
    bool CountryRules = true; // int 21h 6520h answers; else it fails
    FarAddress CaseMap = 0;   // int 21h 3800h's case-map address (0: none, or the call fails)
    bool Multiplex = false;   // int 2Fh 1213h answers; else AX comes back as it was
    // Each call of those: "6520 61", "3800", "CALL 0070:1234 84", "1213 61".
    std::vector<std::string> UppercaseCalls;

    std::map<std::string, FakeFile> Files;
    std::map<uint16_t, std::string> OpenFiles; // handle -> file name
    std::map<uint16_t, size_t> ReadPositions;
    std::vector<std::string> OpenedPaths;
    int CloseCount = 0;

    // Handle 0. Each read takes the next chunk when Chunks is not empty (a
    // console gives one line a read); otherwise it takes from Stream.
    std::vector<std::string> InputChunks;
    std::string InputStream;
    bool InputFails = false;
    std::vector<uint16_t> InputReadCounts; // the count asked by each read of handle 0

    std::string Keys; // ReadKeyNoEcho; CR once they run out
    size_t KeysRead = 0;

    std::vector<FakeWrite> Writes; // one per WriteHandle call
    // The system stops the program at this WriteHandle call (0: the first),
    // as DOS does at Abort on a disk error or at Ctrl-C: nothing is written,
    // and the program ends with StopExitCode. -1: no stop.
    int StopAtWrite = -1;
    uint8_t StopExitCode = 1; // SetStopExitCode
    std::string Teletype;
    std::vector<std::string> Events; // "CLI", "OUT 0300 E1", "STI"
};

FakePlatform& Fake();

// Clears every script and record, and the choice of uppercase service.
void ResetFake();

// All bytes written to one handle, in order.
std::string WrittenTo(uint16_t handle);

// Runs body; returns the code it passed to Terminate, or -1 when it returned.
int RunUntilTerminate(void (*body)());
