// Runs a row on KWSHIFT.COM in an emulated DOS, with the runner's own knobs
// beyond what a row says for the tests that need them; linked into the DOS
// rows' executables only.
#pragma once

#include "tests/e2e/e2e_case.h"

#include <stdint.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

E2eResult RunInDosbox(const E2eCase& row);

enum class DosEmulator {
    Dosbox,  // Debian's DOSBox, its port writes logged by dosbox-debug
    DosboxX, // DOSBox-X in Node (tests/dosboxx), whose port writes only the trace sees
};

// DOSBox-X when KWSHIFT_DOS_EMULATOR=dosbox-x, else DOSBox.
DosEmulator EmulatorChosen();
// The DOS the rows run on, as the test command names it: "DOSBox-X under HOSTILE".
std::string DosChosen();

struct DosboxOptions {
    std::string ProgramPath = KWSHIFT_COM_PATH; // copied to C:\KWSHIFT.COM; empty: nothing
    uint16_t MemoryParagraphs = 0;              // memory left for it, PSP included; 0: all
    // With MemoryParagraphs: SP starts at the top of that memory, as MS-DOS
    // starts a .COM in less than 64 KB, not at FFFEh, as the emulators do.
    bool StackAtBlockTop = false;
    // A 386 by default: DOSBox then refuses the instructions a 486 added.
    std::string CpuType = "386";
    // MP set in the machine status word while the program runs, as a BIOS
    // leaves it when it finds a coprocessor (the emulators leave it clear).
    bool MathPresent = false;
    // For rows that run the release: the program as RUNCAP is told to run it,
    // and where it is found besides C:\KWSHIFT.COM.
    std::string ProgramCommand = "KWSHIFT.COM"; // e.g. A:\KWSHIFT.COM
    std::string FloppyImage = "";               // a 1.44 MB image to mount as A:; empty: no A:
    std::string DriveCContents = "";            // a folder whose contents are copied into drive C
    // Typed before the program runs (after the resident helpers), e.g. to
    // make a file with a DOS command.
    std::vector<std::string> CommandsFirst = {};
    // Tails of runs of the program before the row's own, one RUNCAP each in
    // the same session; their results come back as EarlierRuns.
    std::vector<std::string> EarlierTails = {};
    // When not empty, typed in place of the row's RUNCAP run: the program is
    // then run by these commands (a batch file, say), untraced; the result
    // has no exit code, and on DOSBox-X no port writes.
    std::vector<std::string> CommandsInstead = {};
    // Bytes written over the program's image, at offsets from its start.
    std::vector<std::pair<size_t, std::string>> Patches = {};
    DosEmulator Emulator = EmulatorChosen();
};

E2eResult RunInDosboxWith(const E2eCase& row, const DosboxOptions& options);

// Runs the rows as the test command's shared boots do, each row given
// rowSeconds to end; returns each row's result, in order, and the boots used.
std::vector<E2eResult> RunSharingBoots(const std::vector<std::pair<E2eCase, DosboxOptions>>& rows,
                                       int rowSeconds, size_t& boots);

// Where the test command's shared boots keep the running test's row (the
// test's n-th on that emulator, under HOSTILE or not); empty outside a test,
// and then the row has a boot of its own. The tests' side defines it
// (dos_row_folder.cpp), and so does each tool that runs a row alone.
std::filesystem::path SharedBootFolder(DosEmulator emulator);

// The paragraphs KWSHIFT.COM needs, PSP included, as the DOS build wrote them.
uint16_t FootprintParagraphs();
// Where the DOS build put things in KWSHIFT.COM and how much room it left, by
// name, as kwshift-layout.txt says; empty before the dos build.
std::map<std::string, unsigned> DosLayout();
