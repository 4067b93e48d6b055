// Runs build/host/kwshift on a row: the tail, less its leading blank, is one
// argument, which the host platform turns back into the same tail.
#include "tests/e2e/host_runner.h"
#include "tests/e2e/file_bytes.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr unsigned TimeoutSeconds = 10;

fs::path MakeCaseFolder() {
    std::string pattern = (fs::temp_directory_path() / "kwshift-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

void RedirectOrDie(const fs::path& path, int flags, int descriptor) {
    const int opened = open(path.c_str(), flags, 0600);
    if (opened < 0 || dup2(opened, descriptor) < 0) {
        _exit(126);
    }
    // With descriptor 3 free, the port log opens as 3 itself: keep it.
    if (opened != descriptor) {
        close(opened);
    }
}

// Descriptors 0 to 2 are open here, so the pipe's ends are above them.
void RedirectToBrokenPipeOrDie(int descriptor) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], descriptor) < 0) {
        _exit(126);
    }
    close(ends[0]);
    close(ends[1]);
}

void RedirectOutputOrDie(E2eStream stream, const fs::path& capture, int descriptor) {
    switch (stream) {
    case E2eStream::File:
        RedirectOrDie(capture, O_WRONLY | O_CREAT | O_TRUNC, descriptor);
        break;
    case E2eStream::Full:
        RedirectOrDie("/dev/full", O_WRONLY, descriptor);
        break;
    case E2eStream::BrokenPipe:
        RedirectToBrokenPipeOrDie(descriptor);
        break;
    case E2eStream::NullDevice:
        RedirectOrDie("/dev/null", O_WRONLY, descriptor);
        break;
    case E2eStream::Closed:
        break; // closed last, so that no other redirection reuses it
    }
}

void CloseIfAsked(E2eStream stream, int descriptor) {
    if (stream == E2eStream::Closed) {
        close(descriptor);
    }
}

bool HasUnreadableFile(const E2eCase& row);

// Root reads a file of mode 000 all the same: such a row runs as nobody.
bool RunsAsNobody(const E2eCase& row) { return geteuid() == 0 && HasUnreadableFile(row); }

constexpr uid_t Nobody = 65534;

void DropPrivilegesOrDie() {
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) {
        _exit(126);
    }
}

// Opened while still root: nobody may not reach the build folder. Nor may
// nobody run a program that only its owner may (a build under umask 077 makes
// it -rwx------): it runs a copy in memory, of the bytes read before the
// fork, that anyone may run. -1 on failure.
int OpenProgram(const E2eCase& row, const std::string& program, const std::string& bytes) {
    if (!RunsAsNobody(row)) {
        return open(program.c_str(), O_PATH | O_CLOEXEC);
    }
    const int copy = memfd_create("kwshift", MFD_CLOEXEC);
    if (copy >= 0 &&
        (bytes.empty() || fchmod(copy, 0755) != 0 ||
         write(copy, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))) {
        close(copy);
        return -1;
    }
    return copy;
}

int RunProgram(const E2eCase& row, const fs::path& folder, const std::string& program) {
    const std::string programBytes = RunsAsNobody(row) ? ReadFile(program) : "";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        if (row.StandardInput == E2eStream::File || row.StandardInput == E2eStream::NullDevice) {
            const bool fromFile = row.HasInput && row.StandardInput == E2eStream::File;
            RedirectOrDie(fromFile ? folder / "stdin.bin" : fs::path("/dev/null"), O_RDONLY, 0);
        }
        RedirectOutputOrDie(row.StandardOutput, folder / "stdout.bin", 1);
        RedirectOutputOrDie(row.StandardError, folder / "stderr.bin", 2);
        RedirectOrDie(folder / "ports.log", O_WRONLY | O_CREAT | O_TRUNC, 3);
        CloseIfAsked(row.StandardInput, 0);
        CloseIfAsked(row.StandardOutput, 1);
        CloseIfAsked(row.StandardError, 2);
        const int programFile = OpenProgram(row, program, programBytes);
        if (programFile < 0) {
            _exit(127);
        }
        if (RunsAsNobody(row)) {
            DropPrivilegesOrDie();
        }
        if (row.FileSizeLimitZero) {
            const struct rlimit none = {0, 0};
            if (setrlimit(RLIMIT_FSIZE, &none) != 0) {
                _exit(126);
            }
        }
        alarm(TimeoutSeconds);
        std::string argument = row.Tail.empty() ? "" : row.Tail.substr(1);
        std::string name = "kwshift";
        char* arguments[] = {name.data(), row.Tail.empty() ? nullptr : argument.data(), nullptr};
        fexecve(programFile, arguments, environ);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

void MakeFile(const fs::path& folder, const E2eFile& file) {
    const fs::path path = folder / file.Name;
    switch (file.Kind) {
    case E2eFileKind::File:
        WriteFile(path, file.Content);
        break;
    case E2eFileKind::Folder:
        fs::create_directory(path);
        break;
    case E2eFileKind::Unreadable:
        WriteFile(path, file.Content);
        fs::permissions(path, fs::perms::none);
        break;
    case E2eFileKind::Link:
        fs::create_symlink(file.Content, path);
        break;
    }
}

bool HasUnreadableFile(const E2eCase& row) {
    for (const E2eFile& file : row.Files) {
        if (file.Kind == E2eFileKind::Unreadable) {
            return true;
        }
    }
    return false;
}

// Tried rather than assumed from the user id: capabilities decide it.
bool ModeNoneStopsReading() {
    const fs::path folder = MakeCaseFolder();
    MakeFile(folder, {"PROBE.TXT", "x", E2eFileKind::Unreadable});
    const int opened = open((folder / "PROBE.TXT").c_str(), O_RDONLY);
    if (opened >= 0) {
        close(opened);
    }
    fs::remove_all(folder);
    return opened < 0;
}

} // namespace

E2eResult RunOnHost(const E2eCase& row) { return RunOnHostWith(row, KWSHIFT_HOST_PATH); }

E2eResult RunOnHostWith(const E2eCase& row, const std::string& program) {
    if (!row.Tail.empty() && row.Tail[0] != ' ') {
        throw std::invalid_argument("a host row's tail must begin with a blank");
    }
    if (row.StandardInput == E2eStream::Full || row.StandardInput == E2eStream::BrokenPipe) {
        throw std::invalid_argument("standard input is a file, the null device or closed");
    }
    const fs::path folder = MakeCaseFolder();
    for (const E2eFile& file : row.Files) {
        MakeFile(folder, file);
    }
    if (RunsAsNobody(row)) {
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    }
    if (row.HasInput) {
        WriteFile(folder / "stdin.bin", row.Input);
    }
    E2eResult result;
    result.ExitCode = RunProgram(row, folder, program);
    result.Output = ReadFile(folder / "stdout.bin");
    result.Error = ReadFile(folder / "stderr.bin");
    result.Log = Lines(ReadFile(folder / "ports.log"));
    for (const std::string& line : result.Log) {
        if (line.rfind("OUT ", 0) == 0) {
            result.Ports.push_back(line);
        }
    }
    fs::remove_all(folder);
    return result;
}

std::string HostSkipReason(const E2eCase& row) {
    if (HasUnreadableFile(row) && !RunsAsNobody(row) && !ModeNoneStopsReading()) {
        return "a file with mode 000 can still be read here (running as user " +
               std::to_string(geteuid()) + ", whose privileges bypass file permissions)";
    }
    return "";
}
