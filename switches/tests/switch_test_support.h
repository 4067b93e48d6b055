// Shared by the switch processor's unit tests: status comparison and printing,
// a fixture over a clean fake platform, and byte views of targets.
#pragma once

#include "console/tests/console_fixture.h"
#include "platform/fake/fake_platform.h"
#include "switches/switch_table.h"
#include "switches/tests/switch_state.h"
#include "switches/tokenizer.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

constexpr SwitchStatus Ok = SwitchSuccess;

constexpr SwitchStatus Fail(SwitchError code) { return SwitchFailure(code); }

// Codes above Ambiguous come only from action routines.
constexpr SwitchStatus FailWithCode(uint8_t code) {
    return SwitchFailure(static_cast<SwitchError>(code));
}

inline bool operator==(const SwitchStatus& left, const SwitchStatus& right) {
    return left.Word == right.Word;
}

inline void PrintTo(const SwitchStatus& status, std::ostream* out) {
    if (IsFailure(status)) {
        *out << "failure " << static_cast<int>(FailureCode(status));
    } else {
        *out << "success";
    }
}

// Marks target bytes that nothing has written.
constexpr uint8_t Untouched = 0xAA;

inline std::string BytesAt(const void* address, size_t count) {
    return std::string(static_cast<const char*>(address), count);
}

// Every test starts from the channels and the prompt setting as they are at start-up.
template <class Base>
class SwitchFixtureOf : public Base {
  protected:
    void SetUp() override { ResetChannelsAndPrompts(); }
};

using SwitchFixture = SwitchFixtureOf<testing::Test>;
// With the console fixture's views of what was written.
using SwitchConsoleTest = SwitchFixtureOf<ConsoleTest>;

template <class Row>
using SwitchRowFixture = SwitchFixtureOf<testing::TestWithParam<Row>>;
