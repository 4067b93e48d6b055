// One end-to-end case: what the program is given and what it must produce,
// byte for byte. The same rows run on the host binary and in DOSBox.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class E2eFileKind {
    File,
    Folder,     // an empty folder of that name; Content is unused
    Unreadable, // host only: a file with mode 000
    Link,       // host only: a symbolic link to the path in Content
};

struct E2eFile {
    std::string
        Name; // an uppercase 8.3 name (any name on the host), made in the program's current folder
    std::string Content;
    E2eFileKind Kind = E2eFileKind::File;
};

// What a standard handle of the program is. File: standard input from Input
// (or as the runner has it), standard output and error captured. The others
// are host only, and Full and BrokenPipe are for output handles.
enum class E2eStream {
    File,
    Closed,
    Full,       // /dev/full: every write fails
    BrokenPipe, // a pipe whose reader has gone before the program starts
    NullDevice, // NUL on DOS, /dev/null on the host; in DOSBox for standard input only
};

struct E2eCase {
    std::string Name; // a test name: letters, digits and underscores
    std::string Tail; // the command tail exactly as DOS gives it, leading blank included
    std::vector<E2eFile> Files;
    bool HasInput = false; // standard input from Input, else left as the runner has it
    std::string Input;
    std::string ExpectedOutput;
    std::string ExpectedError;
    int ExpectedExitCode = 0;
    // The port writes, as "OUT 0300 E1", in order.
    std::vector<std::string> ExpectedPorts;
    // DOSBox only: load a resident int 2Fh 1213h after DosResidents that
    // uppercases a-z and 84h to 8Eh (DOSBox itself lacks 1213h and its country
    // rules are ASCII). The program asks 1213h only where neither 6520h nor a
    // case-map routine is there: "DOS320 N" takes both away.
    bool LoadUppercaseTsr = false;
    // DOSBox only: resident helpers from tests/dos, loaded in this order
    // before the program (before UCTSR), each as typed: "DOSVER 0200".
    std::vector<std::string> DosResidents;
    // DOSBox only: RUNCAP, and the program with it, runs under V86RUN
    // (tests/dos), in virtual-8086 mode at IOPL 0 as under a memory manager.
    bool UnderV86Monitor = false;
    E2eStream StandardInput = E2eStream::File;
    E2eStream StandardOutput = E2eStream::File;
    E2eStream StandardError = E2eStream::File;
    // Host only: the program may not grow any file, so every write to one
    // fails (the port log's too, which then stays empty).
    bool FileSizeLimitZero = false;
};

// What RECORD.COM kept, in DOSBox rows that load it.
struct E2eRecord {
    std::string Teletype; // the int 10h 0Eh characters, in order
    // At the first int 21h write: the caller's SP (as before its int) and SS, and the PSP.
    unsigned FirstWriteSp = 0;
    unsigned FirstWriteSs = 0;
    unsigned FirstWritePsp = 0;
};

struct E2eResult {
    std::string Output;
    std::string Error;
    int ExitCode = -1;
    std::vector<std::string> Ports; // "OUT pppp vv" lines, in order
    // CLI, the port writes and STI in the order the program ran them: the
    // host's port log; in DOS, RUNCAP's trace of the program's own code, an
    // OUT run with interrupts enabled marked as such.
    std::vector<std::string> Log;
    // DOS only, from the trace: bytes of stack the program's own code used
    // (top of its stack minus the lowest SP), and instructions it ran; -1
    // when not traced.
    int PeakStack = -1;
    long Steps = -1;
    // What kept the runner from running the row as meant; empty when nothing did.
    std::string HarnessError;
    E2eRecord Record;
    // DOS only: the runs the runner made before the row's own, in order, and
    // every file the harness folder C:\E2E held at the end, by name.
    std::vector<E2eResult> EarlierRuns;
    std::map<std::string, std::string> HarnessFiles;
};
