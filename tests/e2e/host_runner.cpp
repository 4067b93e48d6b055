// Runs build/host/kwshift on a row: the tail, less its leading blank, is one
// argument, which the host platform turns back into the same tail.
#include "tests/e2e/e2e_case.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

constexpr unsigned TimeoutSeconds = 10;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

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

int RunProgram(const E2eCase& row, const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        RedirectOrDie(row.HasInput ? folder / "stdin.bin" : fs::path("/dev/null"), O_RDONLY, 0);
        RedirectOrDie(folder / "stdout.bin", O_WRONLY | O_CREAT | O_TRUNC, 1);
        RedirectOrDie(folder / "stderr.bin", O_WRONLY | O_CREAT | O_TRUNC, 2);
        RedirectOrDie(folder / "ports.log", O_WRONLY | O_CREAT | O_TRUNC, 3);
        alarm(TimeoutSeconds);
        const std::string argument = row.Tail.empty() ? "" : row.Tail.substr(1);
        if (row.Tail.empty()) {
            execl(KWSHIFT_HOST_PATH, "kwshift", static_cast<char*>(nullptr));
        } else {
            execl(KWSHIFT_HOST_PATH, "kwshift", argument.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

} // namespace

E2eResult RunOnHost(const E2eCase& row) {
    if (!row.Tail.empty() && row.Tail[0] != ' ') {
        throw std::invalid_argument("a host row's tail must begin with a blank");
    }
    const fs::path folder = MakeCaseFolder();
    for (const E2eFile& file : row.Files) {
        WriteFile(folder / file.Name, file.Content);
    }
    if (row.HasInput) {
        WriteFile(folder / "stdin.bin", row.Input);
    }
    E2eResult result;
    result.ExitCode = RunProgram(row, folder);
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
