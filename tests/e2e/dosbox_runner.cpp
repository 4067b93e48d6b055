// Runs a row on KWSHIFT.COM in an emulated DOS. A row is laid out once, as a
// folder that becomes drive C with the harness in C:\E2E and the commands
// typed after "C:"; then a boot of DOSBox or DOSBox-X runs it (dos_boots.h),
// alone, or with other rows when the test command has run them all in shared
// boots already and left this very row's result (tests/e2e/tool/dos_boots.cpp).
// The DOS-side helper RUNCAP.COM (tests/dos) gives the program its command
// tail from a file and its handles 1 and 2 (and 0) on files, and records the
// exit code.
// Set KWSHIFT_E2E_KEEP=1 to keep each row's and boot's folder for a look,
// KWSHIFT_DOS_EMULATOR=dosbox-x to run every row on DOSBox-X,
// KWSHIFT_DOSBOX_HOSTILE=1 to load HOSTILE.COM (tests/dos) last before every
// row's program, and KWSHIFT_DOS_ALONE=1 to run a row in a boot of its own
// even where a shared boot left its result.
#include "tests/e2e/dosbox_runner.h"

#include "tests/e2e/dos_boots.h"
#include "tests/e2e/file_bytes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A row's own limit in a boot; the boot's start has more.
constexpr int RowSeconds = 10;
constexpr size_t TailCapacity = 127;

// C:\E2E holds the harness, apart from the row's own files in C:\.
constexpr const char* HarnessFolder = "E2E";
// Marks what DOS holds before a row's resident helpers, and puts it back.
constexpr const char* MarkHelper = "MARK.COM";
// Left in C:\E2E by MARK R when it finds no mark.
constexpr const char* MarkFailure = "MARKFAIL.TXT";
// Runs RUNCAP in virtual-8086 mode; leaves what stopped it in its file.
constexpr const char* V86Monitor = "V86RUN.COM";
constexpr const char* V86Failure = "V86FAIL.TXT";

struct CaseFolder {
    fs::path Root;    // the conf, the log, the emulator's home
    fs::path DriveC;  // mounted as C:
    fs::path Harness; // C:\E2E
    fs::path Floppy;  // mounted as A: when not empty
};

// Adds a line to what went wrong in the harness itself.
void Note(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : "\n") + problem;
}

// In the temporary folder, or at the path given.
CaseFolder MakeCaseFolder(const fs::path& at, std::string& problems) {
    std::string pattern = (fs::temp_directory_path() / "kwshift-dosbox-XXXXXX").string();
    if (!at.empty()) {
        fs::remove_all(at);
        fs::create_directories(at);
        pattern = at.string();
    } else if (mkdtemp(pattern.data()) == nullptr) {
        Note(problems, "mkdtemp failed");
        return {};
    }
    CaseFolder folder{
        pattern, fs::path(pattern) / "c", fs::path(pattern) / "c" / HarnessFolder, {}};
    fs::create_directories(folder.Harness);
    return folder;
}

bool CopyHelper(const std::string& name, const fs::path& to, std::string& problems) {
    const fs::path from = fs::path(KWSHIFT_DOS_HELPERS_DIR) / name;
    if (!fs::exists(from)) {
        Note(problems, from.string() + " is missing: build the dos preset first");
        return false;
    }
    fs::copy_file(from, to / name);
    return true;
}

// Every helper the dos build makes (tests/dos/helpers.cmake), blank-separated.
constexpr const char* HelperImages = KWSHIFT_DOS_HELPER_IMAGES;

// What one RUNCAP run leaves, each name without its extension.
constexpr const char* RunFiles[] = {"STDOUT", "STDERR", "RESULT", "TRACE"};

std::string RunFileExtension(const std::string& name) {
    return name.rfind("STD", 0) == 0 ? ".TXT" : ".BIN";
}

// The file of one run: "RESULT", "" gives RESULT.BIN; "RESULT", "0" RESULT0.BIN.
std::string RunFile(const std::string& name, const std::string& run) {
    return name + run + RunFileExtension(name);
}

bool HostileDos() {
    const char* hostile = getenv("KWSHIFT_DOSBOX_HOSTILE");
    return hostile != nullptr && std::string(hostile) == "1";
}

bool Records(const E2eCase& row) {
    for (const std::string& resident : row.DosResidents) {
        if (resident.rfind("RECORD", 0) == 0) {
            return true;
        }
    }
    return false;
}

// The resident helpers, typed before the row's own commands once drive C is
// current.
std::vector<std::string> BootCommands(const E2eCase& row) {
    const std::string harness = std::string(HarnessFolder) + "\\";
    std::vector<std::string> commands;
    for (const std::string& resident : row.DosResidents) {
        commands.push_back(harness + resident);
    }
    // After them, so that its 1213h answers before any of theirs.
    if (row.LoadUppercaseTsr) {
        commands.push_back(harness + "UCTSR.COM");
    }
    // Last, so that it stands between the program and every other handler.
    if (HostileDos()) {
        commands.push_back(harness + "HOSTILE.COM");
    }
    return commands;
}

// The commands that run the row once its helpers are in.
std::vector<std::string> Commands(const E2eCase& row, const DosboxOptions& options) {
    const std::string harness = std::string(HarnessFolder) + "\\";
    std::vector<std::string> commands = options.CommandsFirst;
    if (!options.CommandsInstead.empty()) {
        commands.insert(commands.end(), options.CommandsInstead.begin(),
                        options.CommandsInstead.end());
        return commands;
    }
    // RUNCAP leaves handle 0 alone without STDIN.TXT: the shell's < NUL reaches the program.
    const std::string run = (row.UnderV86Monitor ? harness + V86Monitor + " " : "") + harness +
                            "RUNCAP.COM " + options.ProgramCommand +
                            (row.StandardInput == E2eStream::NullDevice ? " < NUL" : "");
    // Each earlier run gets its tail from TAILn.BIN, and leaves its files renamed to ...n.
    const size_t earlier = options.EarlierTails.size();
    for (size_t i = 0; i <= earlier; ++i) {
        if (earlier > 0) {
            commands.push_back("COPY " + harness + "TAIL" + std::to_string(i) + ".BIN " + harness +
                               "TAIL.BIN");
        }
        commands.push_back(run);
        if (i < earlier) {
            for (const char* name : RunFiles) {
                commands.push_back("REN " + harness + name + RunFileExtension(name) + " " + name +
                                   std::to_string(i) + RunFileExtension(name));
            }
        }
    }
    if (Records(row)) {
        commands.push_back(harness + "RECORD.COM W");
    }
    return commands;
}

// RUNCAP gives the program its handles on files, and makes files and folders only.
bool CanExpress(const E2eCase& row, std::string& problems) {
    const bool inputExpressible =
        row.StandardInput == E2eStream::File || row.StandardInput == E2eStream::NullDevice;
    if (!inputExpressible || row.StandardOutput != E2eStream::File ||
        row.StandardError != E2eStream::File || row.FileSizeLimitZero) {
        Note(problems, "in DOSBox the standard handles are files: run this row on the host only");
        return false;
    }
    for (const E2eFile& file : row.Files) {
        if (file.Kind != E2eFileKind::File && file.Kind != E2eFileKind::Folder) {
            Note(problems, file.Name + ": DOSBox rows have files and folders only");
            return false;
        }
    }
    return true;
}

// Held while the DOS build is read: scripts/run-in-dosbox builds it under
// the same lock, held alone.
class DosBuildLock {
  public:
    DosBuildLock() : File(open(KWSHIFT_DOS_BUILD_LOCK, O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
        if (File >= 0) {
            flock(File, LOCK_SH);
        }
    }
    ~DosBuildLock() {
        if (File >= 0) {
            close(File);
        }
    }
    DosBuildLock(const DosBuildLock&) = delete;
    DosBuildLock& operator=(const DosBuildLock&) = delete;

  private:
    int File;
};

// Returns false when the case cannot be laid out.
bool LayOut(CaseFolder& folder, const E2eCase& row, const DosboxOptions& options,
            std::string& problems) {
    const DosBuildLock reading;
    if (row.Tail.size() > TailCapacity) {
        Note(problems, "a DOS command tail holds at most 127 bytes");
        return false;
    }
    if (!CanExpress(row, problems)) {
        return false;
    }
    for (const std::string& path :
         {options.ProgramPath, options.FloppyImage, options.DriveCContents}) {
        if (!path.empty() && !fs::exists(path)) {
            Note(problems, path + " is missing: build the dos preset first");
            return false;
        }
    }
    if (!options.ProgramPath.empty()) {
        std::string program = ReadFile(options.ProgramPath);
        for (const auto& [offset, bytes] : options.Patches) {
            if (offset + bytes.size() > program.size()) {
                Note(problems,
                     "a patch at " + std::to_string(offset) + " lies past the program's end");
                return false;
            }
            program.replace(offset, bytes.size(), bytes);
        }
        WriteFile(folder.DriveC / "KWSHIFT.COM", program);
    }
    if (!options.FloppyImage.empty()) {
        folder.Floppy = folder.Root / "a.img";
        fs::copy_file(options.FloppyImage, folder.Floppy);
    }
    if (!options.DriveCContents.empty()) {
        fs::copy(options.DriveCContents, folder.DriveC, fs::copy_options::recursive);
    }
    for (const E2eFile& file : row.Files) {
        if (file.Kind == E2eFileKind::Folder) {
            fs::create_directory(folder.DriveC / file.Name);
        } else {
            WriteFile(folder.DriveC / file.Name, file.Content);
        }
    }
    WriteFile(folder.Harness / "TAIL.BIN", row.Tail);
    for (size_t i = 0; i < options.EarlierTails.size(); ++i) {
        if (options.EarlierTails[i].size() > TailCapacity) {
            Note(problems, "a DOS command tail holds at most 127 bytes");
            return false;
        }
        WriteFile(folder.Harness / ("TAIL" + std::to_string(i) + ".BIN"), options.EarlierTails[i]);
    }
    if (!options.EarlierTails.empty()) {
        WriteFile(folder.Harness / ("TAIL" + std::to_string(options.EarlierTails.size()) + ".BIN"),
                  row.Tail);
    }
    if (row.HasInput) {
        WriteFile(folder.Harness / "STDIN.TXT", row.Input);
    }
    if (options.MemoryParagraphs != 0) {
        const char memory[] = {static_cast<char>(options.MemoryParagraphs & 0xFF),
                               static_cast<char>(options.MemoryParagraphs >> 8),
                               static_cast<char>(options.StackAtBlockTop ? 1 : 0)};
        WriteFile(folder.Harness / "MEMORY.BIN", std::string(memory, sizeof memory));
    }
    if (options.MathPresent) {
        WriteFile(folder.Harness / "MATH.BIN", "");
    }
    std::istringstream helpers(HelperImages);
    for (std::string helper; helpers >> helper;) {
        if (!CopyHelper(helper, folder.Harness, problems)) {
            return false;
        }
    }
    return true;
}

unsigned Word(const std::string& bytes, size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8U;
}

// TRACE.BIN (tests/dos/runcap.asm): a header of words, then 10-byte events.
void ReadTrace(const CaseFolder& folder, const std::string& run, E2eResult& result) {
    std::string& error = result.HarnessError;
    constexpr size_t HeaderSize = 12;
    constexpr size_t EventSize = 10;
    const std::string bytes = ReadFile(folder.Harness / RunFile("TRACE", run));
    if (bytes.size() < HeaderSize) {
        Note(error, "RUNCAP left no trace of the program");
        return;
    }
    const unsigned events = Word(bytes, 8);
    if (bytes.size() != HeaderSize + events * EventSize) {
        Note(error, "TRACE.BIN holds " + std::to_string(bytes.size()) + " bytes for " +
                        std::to_string(events) + " events");
        return;
    }
    if (const unsigned dropped = Word(bytes, 10); dropped != 0) {
        Note(error, "the trace had no room for " + std::to_string(dropped) + " events");
    }
    result.Steps = static_cast<long>(Word(bytes, 0) | Word(bytes, 2) << 16U);
    result.PeakStack = static_cast<int>(Word(bytes, 6));
    for (size_t event = HeaderSize; event < bytes.size(); event += EventSize) {
        const char kind = bytes[event];
        const bool interruptsEnabled = bytes[event + 1] != 0;
        const int width = bytes[event + 2];
        std::string line;
        if (kind == 'C') {
            line = "CLI";
        } else if (kind == 'S') {
            line = "STI";
        } else if (kind == 'O') {
            const unsigned long value = Word(bytes, event + 6) | Word(bytes, event + 8) << 16U;
            std::ostringstream text;
            text << std::uppercase << std::hex << std::setfill('0') << "OUT " << std::setw(4)
                 << Word(bytes, event + 4) << ' ' << std::setw(width * 2) << value;
            line = text.str();
            if (interruptsEnabled) {
                line += " with interrupts enabled";
            }
        } else {
            line = "OUTS, which the trace does not read";
        }
        result.Log.push_back(line);
    }
}

// DOSBox-X logs no port writes: the trace's OUT lines stand for them.
void PortsFromTrace(E2eResult& result) {
    for (const std::string& line : result.Log) {
        if (line.rfind("OUT ", 0) == 0) {
            result.Ports.push_back(line.substr(0, line.find(" with")));
        }
    }
}

// The termination types RUNCAP gives beyond DOS's own (tests/dos/runcap.asm).
const char* RuncapTypeText(unsigned char type) {
    switch (type) {
    case 0xF1:
        return "an INT of the program ran with IF, DF, IOPL or NT other than at its first";
    case 0xF2:
        return "the program loaded the trap flag itself";
    default:
        return nullptr;
    }
}

// RESULT.BIN: 0, exit code, termination type; or 1, DOS error, 0.
void ReadResult(const CaseFolder& folder, const std::string& run, E2eResult& result) {
    const std::string bytes = ReadFile(folder.Harness / RunFile("RESULT", run));
    if (bytes.size() != 3) {
        Note(result.HarnessError, "RUNCAP left no result");
        return;
    }
    const auto code = static_cast<unsigned char>(bytes[1]);
    const auto type = static_cast<unsigned char>(bytes[2]);
    if (bytes[0] != 0) {
        Note(result.HarnessError,
             "RUNCAP could not run KWSHIFT.COM: DOS error " + std::to_string(unsigned{code}));
        return;
    }
    if (const char* text = RuncapTypeText(type); text != nullptr) {
        Note(result.HarnessError, text);
    } else if (type != 0) {
        Note(result.HarnessError,
             "KWSHIFT.COM ended abnormally, termination type " + std::to_string(unsigned{type}));
    }
    result.ExitCode = code;
}

// RECORD.BIN: SP, SS and PSP words, then the teletype characters.
void ReadRecord(const CaseFolder& folder, E2eResult& result) {
    const std::string bytes = ReadFile(folder.Harness / "RECORD.BIN");
    constexpr size_t Words = 3;
    if (bytes.size() < 2 * Words) {
        Note(result.HarnessError, "RECORD left no record");
        return;
    }
    const auto word = [&bytes](size_t index) {
        return static_cast<unsigned char>(bytes[2 * index]) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * index + 1])) << 8U;
    };
    result.Record.FirstWriteSp = word(0);
    result.Record.FirstWriteSs = word(1);
    result.Record.FirstWritePsp = word(2);
    result.Record.Teletype = bytes.substr(2 * Words);
}

// What one RUNCAP run left: its handles' files, exit code and trace.
E2eResult ReadRun(const CaseFolder& folder, const std::string& run) {
    E2eResult result;
    result.Output = ReadFile(folder.Harness / RunFile("STDOUT", run));
    result.Error = ReadFile(folder.Harness / RunFile("STDERR", run));
    ReadResult(folder, run, result);
    if (result.ExitCode >= 0) {
        ReadTrace(folder, run, result);
    }
    return result;
}

bool Set(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && std::string(value) == "1";
}

BootRow Described(const CaseFolder& folder, const E2eCase& row, const DosboxOptions& options) {
    BootRow described{.Root = folder.Root,
                      .OnDosboxX = options.Emulator == DosEmulator::DosboxX,
                      .Cpu = options.CpuType,
                      .Floppy = !folder.Floppy.empty(),
                      .BootCommands = BootCommands(row),
                      .Commands = Commands(row, options),
                      .Writes = !row.ExpectedPorts.empty() || !options.EarlierTails.empty()};
    // Typed commands may change what DOS keeps (PATH, the current folder),
    // and a floppy stays in its drive: such a row has a boot of its own.
    // Every other row of a processor shares boots: it loads its resident
    // helpers itself, after the boot's MARK, and MARK R takes them out again
    // once it has run, whether they keep state (CRITERR counts calls) or not.
    if (!described.Floppy && options.CommandsFirst.empty() && options.CommandsInstead.empty()) {
        const std::string mark = std::string(HarnessFolder) + "\\" + MarkHelper;
        described.Commands.insert(described.Commands.begin(), described.BootCommands.begin(),
                                  described.BootCommands.end());
        described.Commands.push_back(mark + " R");
        described.BootCommands = {mark};
        described.Kind = described.Cpu + ";" + mark;
    }
    return described;
}

// What the boot left of the row in the folder at root.
void ReadOutcomeOf(const fs::path& root, const E2eCase& row, const DosboxOptions& options,
                   E2eResult& result) {
    const CaseFolder folder{root, root / "c", root / "c" / HarnessFolder, {}};
    const RowOutcome outcome = ReadOutcome(root);
    if (!outcome.Failure.empty()) {
        Note(result.HarnessError, outcome.Failure);
    }
    for (size_t i = 0; i < options.EarlierTails.size(); ++i) {
        result.EarlierRuns.push_back(ReadRun(folder, std::to_string(i)));
        // dosbox-debug logs only the first write to each port: the trace tells.
        PortsFromTrace(result.EarlierRuns.back());
    }
    if (options.CommandsInstead.empty()) {
        const E2eResult own = ReadRun(folder, "");
        result.Output = own.Output;
        result.Error = own.Error;
        result.ExitCode = own.ExitCode;
        result.Log = own.Log;
        result.PeakStack = own.PeakStack;
        result.Steps = own.Steps;
        if (!own.HarnessError.empty()) {
            Note(result.HarnessError, own.HarnessError);
        }
    }
    if (options.Emulator == DosEmulator::DosboxX || !options.EarlierTails.empty()) {
        PortsFromTrace(result);
    } else {
        result.Ports = outcome.Ports;
    }
    if (Records(row)) {
        ReadRecord(folder, result);
    }
    if (fs::exists(folder.Harness / V86Failure)) {
        std::string stopped = ReadFile(folder.Harness / V86Failure);
        Note(result.HarnessError, stopped.substr(0, stopped.find_last_not_of("\r\n") + 1));
    }
    if (fs::exists(folder.Harness / MarkFailure)) {
        Note(result.HarnessError, "MARK R found no mark: the row's resident helpers stayed");
    }
    for (const fs::directory_entry& file : fs::directory_iterator(folder.Harness)) {
        const std::string name = file.path().filename().string();
        if (name != "MARKER.BIN") { // the shared boot's, not the row's
            result.HarnessFiles[name] = ReadFile(file.path());
        }
    }
}

} // namespace

DosEmulator EmulatorChosen() {
    const char* chosen = getenv("KWSHIFT_DOS_EMULATOR");
    return chosen != nullptr && std::string(chosen) == "dosbox-x" ? DosEmulator::DosboxX
                                                                  : DosEmulator::Dosbox;
}

E2eResult RunInDosboxWith(const E2eCase& row, const DosboxOptions& options) {
    E2eResult result;
    const fs::path shared = SharedBootFolder(options.Emulator);
    const bool planning = !shared.empty() && Set("KWSHIFT_DOS_PLAN");
    CaseFolder folder = MakeCaseFolder(planning ? shared : fs::path(), result.HarnessError);
    if (folder.Root.empty()) {
        return result;
    }
    BootRow laidOut;
    if (LayOut(folder, row, options, result.HarnessError)) {
        laidOut = Described(folder, row, options);
        WriteBootRow(laidOut);
        if (planning) {
            result.HarnessError = "laid out for a shared boot, not run yet";
            return result;
        }
        // The shared boot's result, if it ran this very row.
        BootRow ran;
        fs::path from = folder.Root;
        if (!shared.empty() && !Set("KWSHIFT_DOS_ALONE") && ReadBootRow(shared, ran) &&
            ran.Digest == laidOut.Digest && ReadOutcome(shared).Ran) {
            from = shared;
        } else {
            RunInSharedBoots({laidOut}, 1, RowSeconds);
        }
        ReadOutcomeOf(from, row, options, result);
    }
    if (!Set("KWSHIFT_E2E_KEEP")) {
        fs::remove_all(folder.Root);
    }
    return result;
}

std::vector<E2eResult> RunSharingBoots(const std::vector<std::pair<E2eCase, DosboxOptions>>& rows,
                                       int rowSeconds, size_t& boots) {
    std::vector<E2eResult> results(rows.size());
    std::vector<CaseFolder> folders;
    std::vector<BootRow> laidOut;
    for (size_t i = 0; i < rows.size(); ++i) {
        folders.push_back(MakeCaseFolder({}, results[i].HarnessError));
        if (!folders.back().Root.empty() &&
            LayOut(folders.back(), rows[i].first, rows[i].second, results[i].HarnessError)) {
            laidOut.push_back(Described(folders.back(), rows[i].first, rows[i].second));
            WriteBootRow(laidOut.back());
        }
    }
    boots = RunInSharedBoots(laidOut, 1, rowSeconds).Boots;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!folders[i].Root.empty()) {
            ReadOutcomeOf(folders[i].Root, rows[i].first, rows[i].second, results[i]);
            if (!Set("KWSHIFT_E2E_KEEP")) {
                fs::remove_all(folders[i].Root);
            }
        }
    }
    return results;
}

E2eResult RunInDosbox(const E2eCase& row) { return RunInDosboxWith(row, DosboxOptions{}); }

std::string DosChosen() {
    return std::string(EmulatorChosen() == DosEmulator::DosboxX ? "DOSBox-X" : "DOSBox") +
           (HostileDos() ? " under HOSTILE" : "");
}

uint16_t FootprintParagraphs() {
    std::ifstream in(fs::path(KWSHIFT_COM_PATH).parent_path() / "kwshift-footprint.txt");
    unsigned paragraphs = 0;
    in >> paragraphs;
    return static_cast<uint16_t>(paragraphs);
}

std::map<std::string, unsigned> DosLayout() {
    std::ifstream in(fs::path(KWSHIFT_COM_PATH).parent_path() / "kwshift-layout.txt");
    std::map<std::string, unsigned> layout;
    std::string name;
    unsigned value = 0;
    while (in >> name >> value) {
        layout[name] = value;
    }
    return layout;
}
