// Shared boots. DOSBox: one dosbox-debug per boot, the rows typed in its
// autoexec one after the other, each with its own drive C; a drive Y of the
// boot's own receives a file as each row ends, which tells this side where
// the boot is, so that a row that hangs is stopped at its own limit.
// dosbox-debug logs a port write only the first time a port is written in a
// boot (then it stops watching the port), so RUNCAP writes a port of the
// row's own first (MARKER.BIN) to split the log, and a row's log counts only
// when no earlier row of its boot wrote a port: a row after such a one runs
// again, in a new boot. DOSBox-X: tests/dosboxx/run.js in Node, which times
// each row and writes each row's files back as it ends; its ports come from
// the trace. Between two rows, a program (PROBE.COM) is run to show that DOS
// still runs programs; a row after which it does not fails as leaving DOS
// unusable.
#include "tests/e2e/dos_boots.h"

#include "tests/e2e/file_bytes.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Start-up takes under a second, but on a loaded machine far more.
constexpr int BootSeconds = 20;
// The ports RUNCAP marks the start of row i with, E000h + i: no row writes them.
constexpr unsigned MarkerBase = 0xE000;
constexpr unsigned MarkerCount = 0x1000;
// Rows in a boot at most, so that a failure costs little to run again, and
// with room to spare: DOSBox-X fails at once on an autoexec of 32 rows
// (about 230 lines), not of 24.
constexpr size_t MostRowsInABoot = 16;

void Note(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : "\n") + problem;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// FNV-1a, 64 bits.
void Mix(uint64_t& hash, const std::string& bytes) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
}

std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) {
            files.push_back(fs::relative(entry.path(), root));
        } else if (fs::is_empty(entry.path())) {
            files.push_back(fs::relative(entry.path(), root) / "");
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Description(const BootRow& row) {
    std::ostringstream text;
    text << "emulator " << (row.OnDosboxX ? "dosbox-x" : "dosbox") << "\n"
         << "cpu " << row.Cpu << "\nfloppy " << row.Floppy << "\nwrites " << row.Writes << "\nkind "
         << row.Kind << "\n";
    for (const std::string& command : row.BootCommands) {
        text << "boot " << command << "\n";
    }
    for (const std::string& command : row.Commands) {
        text << "command " << command << "\n";
    }
    return text.str();
}

// The files a boot made in a row's folder since it was laid out.
void RemoveWhatARunMade(const BootRow& row) {
    std::set<std::string> laidOut;
    std::istringstream inputs(ReadFile(row.Root / "inputs.txt"));
    for (std::string line; std::getline(inputs, line);) {
        laidOut.insert(line);
    }
    for (const fs::path& file : FilesUnder(row.Root / "c")) {
        if (!laidOut.contains(file.string()) && !file.string().ends_with("/")) {
            fs::remove(row.Root / "c" / file);
        }
    }
    fs::remove(row.Root / "status.txt");
    fs::remove(row.Root / "outcome.txt");
}

enum class State { Again, Done, Failed };

struct RowState {
    State Is = State::Again;
    std::string Failure;
    std::vector<std::string> Ports;
};

void WriteOutcome(const BootRow& row, const RowState& state) {
    std::string text = std::string("ran ") + (state.Is == State::Again ? "0" : "1") + "\n";
    for (const std::string& port : state.Ports) {
        text += "port " + port + "\n";
    }
    WriteFile(row.Root / "outcome.txt", text + "failure\n" + state.Failure);
}

std::string Tail(const std::string& text, size_t lines) {
    size_t at = text.size();
    for (size_t seen = 0; at > 0 && seen <= lines;) {
        --at;
        seen += text[at] == '\n' ? 1U : 0U;
    }
    return text.substr(at == 0 ? 0 : at + 1);
}

pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment,
            const fs::path& output, std::string& problems) {
    std::vector<std::string> entries = environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const bool set = std::any_of(environment.begin(), environment.end(), [&](auto& given) {
            return entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1);
        });
        if (!set) {
            entries.push_back(entry);
        }
    }
    std::vector<char*> environmentPointers;
    for (std::string& entry : entries) {
        environmentPointers.push_back(entry.data());
    }
    environmentPointers.push_back(nullptr);
    // Killed as we end, however we end (setpriv, util-linux): its group of its
    // own would outlive us, and an emulator left hanging would run on.
    const std::string program = arguments[0];
    arguments.insert(arguments.begin(), {"setpriv", "--pdeathsig", "KILL"});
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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that stopping it stops whatever it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argumentPointers[0], &actions, &attributes,
                                     argumentPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        Note(problems, "cannot start " + program + ": error " + std::to_string(spawned));
        return -1;
    }
    return child;
}

int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for the child, asking deadline() (seconds from now, recomputed as the
// child gets on) whether to stop it; returns its status, 124 when stopped.
template <typename Deadline>
int Wait(pid_t child, Deadline deadline) {
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return ExitStatus(status);
        }
        if (deadline() <= 0) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return 124;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

fs::path MakeBootFolder(std::string& problems) {
    std::string pattern = (fs::temp_directory_path() / "kwshift-boot-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Note(problems, "mkdtemp failed");
        return {};
    }
    return pattern;
}

void Unmake(const fs::path& boot) {
    const char* keep = getenv("KWSHIFT_E2E_KEEP");
    if (keep == nullptr || std::string(keep) != "1") {
        fs::remove_all(boot);
    }
}

// "IO:Writing E1 to port 0300" becomes "OUT 0300 E1", in the list of the row
// whose marker came last before it.
std::vector<std::vector<std::string>> PortsByRow(const fs::path& log, size_t rows) {
    static const std::regex write(R"(IO:Writing ([0-9A-Fa-f]+) to port ([0-9A-Fa-f]+))");
    std::vector<std::vector<std::string>> ports(rows);
    size_t row = 0;
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, write)) {
            continue;
        }
        const unsigned long port = std::stoul(match[2], nullptr, 16);
        if (rows > 1 && port >= MarkerBase && port < MarkerBase + MarkerCount) {
            row = std::min<size_t>(port - MarkerBase, rows - 1);
            continue;
        }
        char text[sizeof "OUT 0000 00"];
        std::snprintf(text, sizeof text, "OUT %04lX %02lX", port,
                      std::stoul(match[1], nullptr, 16));
        ports[row].push_back(text);
    }
    return ports;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// dosbox-debug wants a terminal: script gives it one, and TERM names its kind,
// which is unset in many CI containers («Error opening terminal: unknown»).
std::vector<RowState> RunDosboxBoot(const fs::path& boot, const std::vector<const BootRow*>& rows,
                                    int rowSeconds, double& seconds) {
    std::vector<RowState> states(rows.size());
    std::string problems;
    const fs::path status = boot / "y";
    fs::create_directories(status);
    const bool shared = rows.size() > 1;
    std::ostringstream conf;
    // Fixed cycles, many: the traced rows single-step thousands of
    // instructions, which at DOSBox's default 3000 a millisecond take a second.
    conf << "[cpu]\ncputype=" << rows[0]->Cpu << "\ncycles=fixed 100000\n"
         << "[sdl]\noutput=surface\n"
         << "[mixer]\nnosound=true\n"
         << "[speaker]\npcspeaker=false\n"
         << "[log]\nlogfile=" << (boot / "dosbox.log").string() << "\nio=true\n"
         << "[autoexec]\n"
         << "mount y " << Quoted(status) << "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const BootRow& row = *rows[i];
        if (shared) {
            const unsigned port = MarkerBase + static_cast<unsigned>(i);
            const char marker[] = {static_cast<char>(port & 0xFF), static_cast<char>(port >> 8)};
            WriteFile(row.Root / "c" / "E2E" / "MARKER.BIN", std::string(marker, 2));
        }
        if (i > 0) {
            conf << "z:\nmount -u c\n";
        }
        conf << "mount c " << Quoted(row.Root / "c") << "\n";
        if (row.Floppy) {
            conf << "imgmount a " << Quoted(row.Root / "a.img") << " -t floppy\n";
        }
        conf << "c:\n";
        if (i == 0) {
            for (const std::string& command : row.BootCommands) {
                conf << command << "\n";
            }
        }
        for (const std::string& command : row.Commands) {
            conf << command << "\n";
        }
        conf << "echo ran>Y:\\RAN" << i << ".TXT\n";
        if (i + 1 < rows.size()) {
            conf << "E2E\\PROBE.COM >NUL\n";
        }
        conf << "echo end>Y:\\END" << i << ".TXT\n";
    }
    conf << "exit\n";
    WriteFile(boot / "dosbox.conf", conf.str());
    const std::string command =
        "dosbox-debug -conf '" + (boot / "dosbox.conf").string() + "' -noconsole";
    const double start = Now();
    const pid_t child = Spawn({"script", "-qec", command, "/dev/null"},
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TERM=dumb",
                               "HOME=" + boot.string(), "LD_PRELOAD=" KWSHIFT_DOSBOX_NO_LOGO},
                              boot / "terminal.txt", problems);
    size_t ended = 0;
    const auto countEnded = [&] {
        while (ended < rows.size() &&
               fs::exists(status / ("END" + std::to_string(ended) + ".TXT"))) {
            ++ended;
        }
    };
    int exitStatus = -1;
    if (child > 0) {
        size_t watched = 0;
        double rowStart = start;
        exitStatus = Wait(child, [&] {
            countEnded();
            if (ended != watched) {
                watched = ended;
                rowStart = Now();
            }
            return rowSeconds + (ended == 0 ? BootSeconds : 0) - (Now() - rowStart);
        });
        countEnded();
    }
    seconds += Now() - start;
    const std::vector<std::vector<std::string>> ports =
        PortsByRow(boot / "dosbox.log", rows.size());
    for (size_t i = 0; i < ended; ++i) {
        states[i] = {State::Done, "", ports[i]};
    }
    if (ended < rows.size()) {
        const bool ran = fs::exists(status / ("RAN" + std::to_string(ended) + ".TXT"));
        std::string why =
            child <= 0 ? problems
            : exitStatus == 124
                ? "no end after " + std::to_string(rowSeconds) + " s: DOSBox was stopped"
                : "DOSBox ended with status " + std::to_string(exitStatus);
        if (ran) {
            why += ", in the program run after the row: DOS is left unusable";
        }
        states[ended] = {State::Failed,
                         why + ". DOSBox's log ends (KWSHIFT_E2E_KEEP=1 keeps " + boot.string() +
                             "):\n" + Tail(ReadFile(boot / "dosbox.log"), 25),
                         {}};
    } else if (exitStatus != 0) {
        states.back() = {State::Failed,
                         "DOSBox ended with status " + std::to_string(exitStatus) +
                             " after the row",
                         {}};
    }
    // A row's log counts while no earlier row in the boot has written a port.
    for (size_t i = 0; i + 1 < ended; ++i) {
        if (!ports[i].empty()) {
            for (size_t later = i + 1; later < ended; ++later) {
                states[later] = {};
            }
            break;
        }
    }
    return states;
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

std::string JsonList(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        json += (i == 0 ? "" : ", ") + JsonText(texts[i]);
    }
    return json + "]";
}

std::vector<RowState> RunDosboxXBoot(const fs::path& boot, const std::vector<const BootRow*>& rows,
                                     int rowSeconds, double& seconds) {
    std::vector<RowState> states(rows.size());
    std::string problems;
    std::string settings = "{\"cpu\": " + JsonText(rows[0]->Cpu) + ", \"floppy\": " +
                           JsonText(rows[0]->Floppy ? (rows[0]->Root / "a.img").string() : "") +
                           ", \"boot\": " + JsonList(rows[0]->BootCommands) +
                           ", \"rowSeconds\": " + std::to_string(rowSeconds) +
                           ", \"bootSeconds\": " + std::to_string(BootSeconds) + ", \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        settings += std::string(i == 0 ? "" : ", ") +
                    "{\"folder\": " + JsonText(rows[i]->Root.string()) +
                    ", \"commands\": " + JsonList(rows[i]->Commands) +
                    ", \"check\": " + (i + 1 < rows.size() ? "true" : "false") + "}";
    }
    WriteFile(boot / "boot.json", settings + "]}\n");
    const double start = Now();
    const double limit = BootSeconds + rowSeconds * static_cast<double>(rows.size()) + 10;
    // Liftoff alone: a boot is over before V8's optimising compiler, working
    // through the emulator's 8 MB of WebAssembly, would have paid for itself.
    const pid_t child = Spawn({"node", "--liftoff-only", KWSHIFT_DOSBOXX_RUNNER, boot.string()}, {},
                              boot / "node.txt", problems);
    const int status = child > 0 ? Wait(child, [&] { return limit - (Now() - start); }) : -1;
    seconds += Now() - start;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string outcome = ReadFile(rows[i]->Root / "status.txt");
        if (outcome == "ok\n") {
            states[i].Is = State::Done;
            continue;
        }
        states[i].Is = State::Failed;
        states[i].Failure = "DOSBox-X failed (node's exit status " + std::to_string(status) +
                            (status == 124 ? ", timed out" : "") + "): " +
                            (outcome.empty() ? "no status; node said:\n" +
                                                   Tail(problems + ReadFile(boot / "node.txt"), 40)
                                             : outcome);
        break;
    }
    return states;
}

// Runs the rows in one boot, then those it did not run in another, and so
// on; returns the boots used.
size_t RunWithReruns(std::vector<const BootRow*> rows, int rowSeconds, double& seconds) {
    size_t boots = 0;
    while (!rows.empty()) {
        for (const BootRow* row : rows) {
            RemoveWhatARunMade(*row);
        }
        ++boots;
        std::vector<RowState> states(rows.size());
        const fs::path boot = MakeBootFolder(states[0].Failure);
        if (boot.empty()) {
            states[0].Is = State::Failed;
        } else {
            states = rows[0]->OnDosboxX ? RunDosboxXBoot(boot, rows, rowSeconds, seconds)
                                        : RunDosboxBoot(boot, rows, rowSeconds, seconds);
            Unmake(boot);
        }
        std::vector<const BootRow*> again;
        bool progressed = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (states[i].Is == State::Again) {
                again.push_back(rows[i]);
            } else {
                progressed = true;
                WriteOutcome(*rows[i], states[i]);
            }
        }
        if (!progressed) { // a boot that ran nothing would run nothing again
            WriteOutcome(*rows[0], {State::Failed, "the boot ended before its first row", {}});
            again.erase(again.begin());
        }
        rows = again;
    }
    return boots;
}

} // namespace

void WriteBootRow(BootRow& row) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    const std::string description = Description(row);
    Mix(hash, description);
    std::string inputs;
    for (const fs::path& file : FilesUnder(row.Root)) {
        Mix(hash, file.string() + '\0');
        if (!file.string().ends_with("/")) {
            Mix(hash, ReadFile(row.Root / file) + '\0');
        }
        if (*file.begin() == "c") {
            inputs +=
                fs::relative(file, "c").string() + (file.string().ends_with("/") ? "/" : "") + "\n";
        }
    }
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    row.Digest = digest;
    WriteFile(row.Root / "inputs.txt", inputs);
    WriteFile(row.Root / "row.txt", description + "digest " + row.Digest + "\n");
}

bool ReadBootRow(const fs::path& root, BootRow& row) {
    row = {.Root = root};
    bool complete = false;
    for (const std::string& line : Lines(ReadFile(root / "row.txt"))) {
        const std::string field = line.substr(0, line.find(' '));
        const std::string value =
            line.find(' ') == std::string::npos ? "" : line.substr(field.size() + 1);
        if (field == "emulator") {
            row.OnDosboxX = value == "dosbox-x";
        } else if (field == "cpu") {
            row.Cpu = value;
        } else if (field == "floppy") {
            row.Floppy = value == "1";
        } else if (field == "writes") {
            row.Writes = value == "1";
        } else if (field == "kind") {
            row.Kind = value;
        } else if (field == "boot") {
            row.BootCommands.push_back(value);
        } else if (field == "command") {
            row.Commands.push_back(value);
        } else if (field == "digest") {
            row.Digest = value;
            complete = true;
        }
    }
    return complete;
}

RowOutcome ReadOutcome(const fs::path& root) {
    RowOutcome outcome;
    const std::string text = ReadFile(root / "outcome.txt");
    const size_t failure = text.find("failure\n");
    if (failure == std::string::npos) {
        return outcome;
    }
    for (const std::string& line : Lines(text.substr(0, failure))) {
        if (line == "ran 1") {
            outcome.Ran = true;
        } else if (line.rfind("port ", 0) == 0) {
            outcome.Ports.push_back(line.substr(5));
        }
    }
    outcome.Failure = text.substr(failure + 8);
    return outcome;
}

unsigned Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

BootFigures RunInSharedBoots(const std::vector<BootRow>& rows, unsigned jobs, int rowSeconds) {
    // Rows of a kind, in their given order; a row of no kind alone.
    std::map<std::string, std::vector<const BootRow*>> kinds;
    std::vector<std::vector<const BootRow*>> boots;
    for (const BootRow& row : rows) {
        if (row.Kind.empty()) {
            boots.push_back({&row});
        } else {
            kinds[row.Kind].push_back(&row);
        }
    }
    jobs = std::max(1U, jobs);
    const size_t perBoot = std::clamp<size_t>((rows.size() + jobs - 1) / jobs, 1, MostRowsInABoot);
    for (const auto& [kind, members] : kinds) {
        std::vector<const BootRow*> writers;
        std::vector<const BootRow*> silent;
        for (const BootRow* row : members) {
            // DOSBox-X's ports come from the trace alone: any order will do.
            (row->Writes && !row->OnDosboxX ? writers : silent).push_back(row);
        }
        const size_t count = std::max(writers.size(), (members.size() + perBoot - 1) / perBoot);
        std::vector<std::vector<const BootRow*>> kindBoots(count);
        for (size_t i = 0; i < silent.size(); ++i) {
            kindBoots[i % count].push_back(silent[i]);
        }
        for (size_t i = 0; i < writers.size(); ++i) {
            kindBoots[i].push_back(writers[i]);
        }
        boots.insert(boots.end(), kindBoots.begin(), kindBoots.end());
    }
    std::stable_sort(boots.begin(), boots.end(),
                     [](auto& a, auto& b) { return a.size() > b.size(); });

    std::atomic<size_t> next = 0;
    std::mutex figuresLock;
    BootFigures figures{.Rows = rows.size()};
    std::vector<std::thread> workers;
    for (unsigned job = 0; job < std::min<size_t>(jobs, boots.size()); ++job) {
        workers.emplace_back([&] {
            for (size_t boot = next++; boot < boots.size(); boot = next++) {
                double seconds = 0;
                const size_t used = RunWithReruns(boots[boot], rowSeconds, seconds);
                const std::lock_guard<std::mutex> hold(figuresLock);
                figures.Boots += used;
                figures.EmulatorSeconds += seconds;
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return figures;
}

int SpawnAndWait(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                 const fs::path& output, double seconds, std::string& problems) {
    const pid_t child = Spawn(std::move(arguments), environment, output, problems);
    if (child <= 0) {
        return -1;
    }
    const double start = Now();
    return Wait(child, [&] { return seconds - (Now() - start); });
}
