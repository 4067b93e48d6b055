// One end-to-end case: what the program is given and what it must produce,
// byte for byte. The same rows run on the host binary and in DOSBox.
#pragma once

#include <string>
#include <vector>

struct E2eFile {
    std::string Name; // an uppercase 8.3 name, made in the program's current folder
    std::string Content;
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
    // DOSBox only: load a resident int 2Fh 1213h first that uppercases a-z and
    // 84h to 8Eh (DOSBox itself lacks 1213h and its country rules are ASCII).
    bool LoadUppercaseTsr = false;
};

struct E2eResult {
    std::string Output;
    std::string Error;
    int ExitCode = -1;
    std::vector<std::string> Ports; // "OUT pppp vv" lines, in order
    std::vector<std::string>
        Log; // the whole port log where the runner sees it (host: with CLI/STI)
};

E2eResult RunOnHost(const E2eCase& row);
E2eResult RunInDosbox(const E2eCase& row);

// Gtest-friendly name of a row.
inline std::string RowName(const E2eCase& row) { return row.Name; }
