#include "tests/e2e/dos_stack.h"

#include "tests/e2e/dosbox_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// "DOS<TAB>peak<TAB>test<TAB>reserve<TAB>room", in a file named after the DOS and the test.
void WritePeak(int peak, int reserve, int room) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const std::string dos = DosChosen();
    std::string file = dos + " " + name + ".txt";
    for (char& c : file) {
        c = c == ' ' || c == '/' ? '-' : c;
    }
    std::filesystem::create_directories(KWSHIFT_STACK_PEAKS_DIR);
    std::ofstream(std::filesystem::path(KWSHIFT_STACK_PEAKS_DIR) / file)
        << dos << '\t' << peak << '\t' << name << '\t' << reserve << '\t' << room << '\n';
}

} // namespace

void ExpectStackWithinReserve(const E2eResult& result) {
    const auto layout = DosLayout();
    ASSERT_TRUE(layout.contains("StackReserve") && layout.contains("InterruptRoom"))
        << "kwshift-layout.txt: build the dos preset";
    const int reserve = static_cast<int>(layout.at("StackReserve"));
    const int room = static_cast<int>(layout.at("InterruptRoom"));
    ASSERT_GE(result.PeakStack, 0) << "the program was not traced";
    WritePeak(result.PeakStack, reserve, room);
    EXPECT_GE(reserve - result.PeakStack, room)
        << "peak stack " << result.PeakStack << " bytes, stack reserve " << reserve
        << ", interrupt room " << room;
}
