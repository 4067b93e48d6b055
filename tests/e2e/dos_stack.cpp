#include "tests/e2e/dos_stack.h"

#include "tests/e2e/dosbox_runner.h"

#include <gtest/gtest.h>

int DosStackReserve() {
    const auto layout = DosLayout();
    return layout.contains("StackReserve") ? static_cast<int>(layout.at("StackReserve")) : 0;
}

void ExpectStackWithinReserve(const E2eResult& result) {
    const int reserve = DosStackReserve();
    ASSERT_GT(reserve, 0) << "kwshift-layout.txt names no StackReserve: build the dos preset";
    ASSERT_GE(result.PeakStack, 0) << "the program was not traced";
    EXPECT_GE(reserve - result.PeakStack, StackMargin)
        << "peak stack " << result.PeakStack << " bytes, stack reserve " << reserve;
}
