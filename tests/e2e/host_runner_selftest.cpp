// The host harness itself: a row that runs as nobody runs a program built
// under umask 077, which only its owner may run, all the same.
#include "tests/e2e/e2e_test.h"
#include "tests/e2e/host_runner.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(HostRunner, NobodyRunsAProgramOnlyItsOwnerMayRun) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "rows run as nobody only when the tests run as root";
    }
    std::string folder = (fs::temp_directory_path() / "kwshift-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path program = fs::path(folder) / "kwshift";
    fs::copy_file(KWSHIFT_HOST_PATH, program);
    fs::permissions(program, fs::perms::owner_all); // -rwx------, as umask 077 leaves it
    const E2eCase row = {.Name = "Locked",
                         .Tail = " /@LOCKED.TXT",
                         .Files = {{"LOCKED.TXT", "/HELP", E2eFileKind::Unreadable}},
                         .ExpectedOutput = BannerText,
                         .ExpectedError = ErrorReport("Cannot open indirect file", "@LOCKED.TXT"),
                         .ExpectedExitCode = 1};
    const E2eResult result = RunOnHostWith(row, program.string());
    fs::remove_all(folder);
    ExpectRowResult(row, result);
}

} // namespace
