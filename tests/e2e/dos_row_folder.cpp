// Names each DOS row for the shared boots by the test that runs it, so that
// the test finds the result a shared boot left for it (dos_boots.h).
#include "tests/e2e/dosbox_runner.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

std::filesystem::path SharedBootFolder(DosEmulator emulator) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        return {};
    }
    // The rows a test runs are counted, for the rare test that runs more than one.
    static std::string last;
    static int count = 0;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    count = name == last ? count + 1 : 1;
    last = name;
    name += "#" + std::to_string(count);
    for (char& c : name) {
        c = c == '/' ? '-' : c;
    }
    const char* hostile = getenv("KWSHIFT_DOSBOX_HOSTILE");
    const bool underHostile = hostile != nullptr && std::string(hostile) == "1";
    return std::filesystem::path(KWSHIFT_DOS_BOOTS_DIR) /
           (emulator == DosEmulator::DosboxX ? "dosbox-x" : "dosbox") /
           (underHostile ? "hostile" : "plain") / name;
}
