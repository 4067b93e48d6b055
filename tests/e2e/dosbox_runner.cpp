// Runs a row on KWSHIFT.COM in an emulated DOS. A row is laid out once, as a
// folder that becomes drive C with the harness in C:\E2E and the commands
// typed after "C:"; then one emulator runs it: DOSBox (one process per row,
// since dosbox-debug logs only the first write to each port) or DOSBox-X
// (tests/dosboxx/run.js, in Node). The DOS-side
// helper RUNCAP.COM (tests/dos) gives the program its command tail from a
// file and its handles 1 and 2 (and 0) on files, and records the exit code.
// Set KWSHIFT_E2E_KEEP=1 to keep each row's folder for a look,
// KWSHIFT_DOS_EMULATOR=dosbox-x to run every row on DOSBox-X, and
// KWSHIFT_DOSBOX_HOSTILE=1 to load HOSTILE.COM (tests/dos) last before every
// row's program.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/file_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Start-up takes under a second; without its conf DOSBox waits forever.
constexpr const char* TimeoutSeconds = "30";
constexpr size_t TailCapacity = 127;

// C:\E2E holds the harness, apart from the row's own files in C:\.
constexpr const char* HarnessFolder = "E2E";

struct CaseFolder {
    fs::path Root;    // the conf, the log, the emulator's home
    fs::path DriveC;  // mounted as C:
    fs::path Harness; // C:\E2E
    fs::path Floppy;  // mounted as A: when not empty
    // Typed after "C:", in order; the last runs RUNCAP.
    std::vector<std::string> Commands;
};

// Adds a line to what went wrong in the harness itself.
void Note(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : "\n") + problem;
}

CaseFolder MakeCaseFolder(std::string& problems) {
    std::string pattern = (fs::temp_directory_path() / "kwshift-dosbox-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Note(problems, "mkdtemp failed");
        return {};
    }
    CaseFolder folder{
        pattern, fs::path(pattern) / "c", fs::path(pattern) / "c" / HarnessFolder, {}, {}};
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

// The commands that run the row once drive C is current.
std::vector<std::string> Commands(const E2eCase& row, const DosboxOptions& options) {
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
    commands.insert(commands.end(), options.CommandsFirst.begin(), options.CommandsFirst.end());
    if (!options.CommandsInstead.empty()) {
        commands.insert(commands.end(), options.CommandsInstead.begin(),
                        options.CommandsInstead.end());
        return commands;
    }
    // RUNCAP leaves handle 0 alone without STDIN.TXT: the shell's < NUL reaches the program.
    const std::string run = harness + "RUNCAP.COM " + options.ProgramCommand +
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

std::string DosboxConf(const CaseFolder& folder, const DosboxOptions& options) {
    std::ostringstream conf;
    conf << "[cpu]\ncputype=" << options.CpuType << "\n"
         << "[sdl]\noutput=surface\n"
         << "[mixer]\nnosound=true\n"
         << "[speaker]\npcspeaker=false\n"
         << "[log]\nlogfile=" << (folder.Root / "dosbox.log").string() << "\nio=true\n"
         << "[autoexec]\n"
         << "mount c \"" << folder.DriveC.string() << "\"\n";
    if (!folder.Floppy.empty()) {
        conf << "imgmount a \"" << folder.Floppy.string() << "\" -t floppy\n";
    }
    conf << "c:\n";
    for (const std::string& command : folder.Commands) {
        conf << command << "\n";
    }
    conf << "exit\n";
    return conf.str();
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

// Returns false when the case cannot be laid out.
bool LayOut(CaseFolder& folder, const E2eCase& row, const DosboxOptions& options,
            std::string& problems) {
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
    folder.Commands = Commands(row, options);
    std::istringstream helpers(HelperImages);
    for (std::string helper; helpers >> helper;) {
        if (!CopyHelper(helper, folder.Harness, problems)) {
            return false;
        }
    }
    return true;
}

// Runs arguments under timeout with output to a file and the environment
// given plus ours (less the names it sets); returns the exit status.
int Spawn(std::vector<std::string> arguments, std::vector<std::string> environment,
          const fs::path& output, std::string& problems) {
    std::vector<std::string> ours;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        bool set = false;
        for (const std::string& given : environment) {
            set =
                set || entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1);
        }
        if (!set) {
            ours.push_back(entry);
        }
    }
    environment.insert(environment.end(), ours.begin(), ours.end());
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment) {
        environmentPointers.push_back(entry.data());
    }
    environmentPointers.push_back(nullptr);
    arguments.insert(arguments.begin(), {"timeout", "-k", "5", TimeoutSeconds});
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) {
        argumentPointers.push_back(argument.data());
    }
    argumentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, argumentPointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        Note(problems, "cannot start timeout: " + std::to_string(spawned));
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// dosbox-debug wants a terminal: script gives it one, and TERM names its kind,
// which is unset in many CI containers («Error opening terminal: unknown»).
int RunDosbox(const CaseFolder& folder, const DosboxOptions& options, std::string& problems) {
    WriteFile(folder.Root / "dosbox.conf", DosboxConf(folder, options));
    const std::string command =
        "dosbox-debug -conf '" + (folder.Root / "dosbox.conf").string() + "' -noconsole";
    return Spawn({"script", "-qc", command, "/dev/null"},
                 {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TERM=dumb",
                  "HOME=" + folder.Root.string()},
                 folder.Root / "terminal.txt", problems);
}

std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
        }
        json += c;
    }
    return json + "\"";
}

// tests/dosboxx/run.js runs the same layout in DOSBox-X and writes C:\E2E back.
void RunDosboxX(const CaseFolder& folder, const DosboxOptions& options, std::string& problems) {
    std::string settings =
        "{\"cpu\": " + JsonText(options.CpuType) + ", \"floppy\": " +
        JsonText(folder.Floppy.empty() ? "" : folder.Floppy.filename().string()) +
        ", \"commands\": [";
    for (size_t i = 0; i < folder.Commands.size(); ++i) {
        settings += (i == 0 ? "" : ", ") + JsonText(folder.Commands[i]);
    }
    WriteFile(folder.Root / "dosboxx.json", settings + "]}\n");
    const int status = Spawn({"node", KWSHIFT_DOSBOXX_RUNNER, folder.Root.string()}, {},
                             folder.Root / "node.txt", problems);
    std::string outcome = ReadFile(folder.Root / "status.txt");
    if (status != 0 || outcome != "ok\n") {
        if (outcome.empty()) {
            outcome = "no status; node said:\n" + ReadFile(folder.Root / "node.txt");
        }
        Note(problems, "DOSBox-X failed (node's exit status " + std::to_string(status) +
                           (status == 124 ? ", timed out" : "") + "): " + outcome);
    }
}

// The last lines of DOSBox's log, for a failure message.
std::string LogTail(const CaseFolder& folder) {
    constexpr size_t Shown = 25;
    std::vector<std::string> lines;
    std::istringstream log(ReadFile(folder.Root / "dosbox.log"));
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    std::string tail =
        "DOSBox's log ends (KWSHIFT_E2E_KEEP=1 keeps " + folder.Root.string() + "):\n";
    for (size_t i = lines.size() > Shown ? lines.size() - Shown : 0; i < lines.size(); ++i) {
        tail += lines[i] + "\n";
    }
    return tail;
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

// "IO:Writing E1 to port 0300" becomes "OUT 0300 E1".
void ReadPorts(const fs::path& log, E2eResult& result) {
    static const std::regex write(R"(IO:Writing ([0-9A-Fa-f]+) to port ([0-9A-Fa-f]+))");
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, write)) {
            continue;
        }
        char port[sizeof "OUT 0000 00"];
        std::snprintf(port, sizeof port, "OUT %04lX %02lX", std::stoul(match[2], nullptr, 16),
                      std::stoul(match[1], nullptr, 16));
        result.Ports.push_back(port);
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

// RESULT.BIN: 0, exit code, termination type; or 1, DOS error, 0.
void ReadResult(const CaseFolder& folder, const std::string& run, E2eResult& result) {
    const std::string bytes = ReadFile(folder.Harness / RunFile("RESULT", run));
    if (bytes.size() != 3) {
        Note(result.HarnessError, "RUNCAP left no result. " + LogTail(folder));
        return;
    }
    const auto code = static_cast<unsigned char>(bytes[1]);
    const auto type = static_cast<unsigned char>(bytes[2]);
    if (bytes[0] != 0) {
        Note(result.HarnessError,
             "RUNCAP could not run KWSHIFT.COM: DOS error " + std::to_string(unsigned{code}));
        return;
    }
    if (type != 0) {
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
        Note(result.HarnessError, "RECORD left no record. " + LogTail(folder));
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

} // namespace

DosEmulator EmulatorChosen() {
    const char* chosen = getenv("KWSHIFT_DOS_EMULATOR");
    return chosen != nullptr && std::string(chosen) == "dosbox-x" ? DosEmulator::DosboxX
                                                                  : DosEmulator::Dosbox;
}

E2eResult RunInDosboxWith(const E2eCase& row, const DosboxOptions& options) {
    E2eResult result;
    CaseFolder folder = MakeCaseFolder(result.HarnessError);
    if (folder.Root.empty()) {
        return result;
    }
    const bool onDosboxX = options.Emulator == DosEmulator::DosboxX;
    if (LayOut(folder, row, options, result.HarnessError)) {
        if (onDosboxX) {
            RunDosboxX(folder, options, result.HarnessError);
        } else if (const int status = RunDosbox(folder, options, result.HarnessError);
                   status != 0) {
            Note(result.HarnessError, "DOSBox ended with status " + std::to_string(status) +
                                          (status == 124 ? " (timed out). " : ". ") +
                                          LogTail(folder));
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
        if (onDosboxX || !options.EarlierTails.empty()) {
            PortsFromTrace(result);
        } else {
            ReadPorts(folder.Root / "dosbox.log", result);
        }
        if (Records(row)) {
            ReadRecord(folder, result);
        }
        for (const fs::directory_entry& file : fs::directory_iterator(folder.Harness)) {
            result.HarnessFiles[file.path().filename().string()] = ReadFile(file.path());
        }
    }
    const char* keep = getenv("KWSHIFT_E2E_KEEP");
    if (keep == nullptr || std::string(keep) != "1") {
        fs::remove_all(folder.Root);
    }
    return result;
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
