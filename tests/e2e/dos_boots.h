// Boots of an emulated DOS that run many rows, each row laid out as a folder
// of its own (dosbox_runner.cpp), and what each row left. A row's drive C is
// mounted while it runs and unmounted after; a boot holds rows of one kind,
// with the same emulator, processor and resident helpers. A row that hangs,
// ends the emulator or leaves DOS unable to run a program fails alone: the
// rows after it run in a new boot.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A row laid out, as its folder's row.txt describes it.
struct BootRow {
    std::filesystem::path Root; // c/, drive C; and a.img when there is a floppy
    bool OnDosboxX = false;     // else on DOSBox
    std::string Cpu;
    bool Floppy = false;
    // Typed once, at the start of the boot: MARK, or a row's own resident helpers.
    std::vector<std::string> BootCommands;
    // Typed once drive C is the row's.
    std::vector<std::string> Commands;
    // Rows of one kind may share a boot; empty: the row has a boot of its own.
    std::string Kind;
    // The row should write ports. DOSBox logs only the first write to each
    // port in a boot, so one such row goes last in a boot, after rows that
    // write none.
    bool Writes = false;
    // Of the folder's files and the description, so that a result is used
    // only for the very row that made it.
    std::string Digest;
};

void WriteBootRow(BootRow& row); // fills in the digest
bool ReadBootRow(const std::filesystem::path& root, BootRow& row);

// What a boot made of a row, kept in its folder as outcome.txt.
struct RowOutcome {
    bool Ran = false;               // the boot ran it to its end, or failed in it
    std::vector<std::string> Ports; // DOSBox's log of the row's port writes
    std::string Failure;            // why the row has no trustworthy result; empty: none
};

RowOutcome ReadOutcome(const std::filesystem::path& root);

struct BootFigures {
    size_t Rows = 0;
    size_t Boots = 0;
    double EmulatorSeconds = 0; // the boots' wall time, added up
};

// Runs every row, jobs boots at once, each row given rowSeconds to end (the
// first of a boot more, for the start-up); leaves each row's outcome.txt.
BootFigures RunInSharedBoots(const std::vector<BootRow>& rows, unsigned jobs, int rowSeconds);

// The processors this process may run on.
unsigned Cores();

// Runs arguments (a PATH lookup) with environment entries set ("NAME=value")
// over ours, output to a file, as a process group of its own; returns its
// exit status, 124 when it had to be stopped at the deadline.
int SpawnAndWait(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& output, double seconds, std::string& problems);
