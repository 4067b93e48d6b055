// The test command's first step for a DOS stage: runs every DOS row of the
// stage in shared boots, spread over this machine's processors, and leaves
// each row's result where its own test then finds it (dos_boots.h):
//   dos_boots STAGE -- [NAME=value...] EXECUTABLE [-- [NAME=value...] EXECUTABLE]...
// STAGE is dosbox or dosbox-x. Each EXECUTABLE, a DOS rows' test executable,
// is run with the environment given and KWSHIFT_DOS_PLAN=1, so that every row
// it would run is laid out, not run; then the rows run, and the line
// "STAGE: N rows in B boots, S s of emulator time a row" is printed and kept
// in the stage's folder as summary.txt. Exits 0 once every row has a result,
// failed or not: each row's test tells.
#include "tests/e2e/dos_boots.h"
#include "tests/e2e/file_bytes.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int RowSeconds = 10;
constexpr double PlanSeconds = 300;

struct Run {
    std::vector<std::string> Environment;
    std::string Executable;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[2]) != "--") {
        std::fprintf(stderr, "usage: dos_boots STAGE -- [NAME=value...] EXECUTABLE [-- ...]\n");
        return 2;
    }
    const std::string stage = argv[1];
    std::vector<Run> runs(1);
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            runs.emplace_back();
        } else if (runs.back().Executable.empty() && argument.find('=') != std::string::npos) {
            runs.back().Environment.push_back(argument);
        } else {
            runs.back().Executable = argument;
        }
    }
    const fs::path folder = fs::path(KWSHIFT_DOS_BOOTS_DIR) / stage;
    fs::remove_all(folder);
    fs::create_directories(folder);

    // Laying out is quick and each executable lays out its own rows: all at once.
    std::vector<std::thread> planners;
    std::vector<std::string> problems(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        planners.emplace_back([&, i] {
            std::vector<std::string> environment = runs[i].Environment;
            environment.push_back("KWSHIFT_DOS_PLAN=1");
            const fs::path log = folder / ("plan-" + std::to_string(i) + ".log");
            if (SpawnAndWait({runs[i].Executable}, environment, log, PlanSeconds, problems[i]) <
                0) {
                problems[i] += "\n" + ReadFile(log);
            }
        });
    }
    for (std::thread& planner : planners) {
        planner.join();
    }
    bool failed = false;
    for (const std::string& problem : problems) {
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            failed = true;
        }
    }
    std::vector<BootRow> rows;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        BootRow row;
        if (entry.path().filename() == "row.txt" && ReadBootRow(entry.path().parent_path(), row)) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        std::fprintf(stderr, "no row was laid out\n");
        return 1;
    }
    const BootFigures figures = RunInSharedBoots(rows, Cores(), RowSeconds);
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "%s: %zu rows in %zu boots, %.2f s of emulator time a row\n",
                  stage == "dosbox-x" ? "DOSBox-X" : "DOSBox", figures.Rows, figures.Boots,
                  figures.EmulatorSeconds / static_cast<double>(figures.Rows));
    std::fputs(summary, stdout);
    WriteFile(folder / "summary.txt", summary);
    return failed ? 1 : 0;
}
