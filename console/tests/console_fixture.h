// Every console test starts from the channels as they are at start-up.
#pragma once

#include "console/channels.h"
#include "console/tests/console_state.h"
#include "platform/fake/fake_platform.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ConsoleTest : public testing::Test {
  protected:
    void SetUp() override { ResetChannels(); }

    // The bytes of each WriteHandle call on one handle, in order.
    static std::vector<std::string> WritesTo(uint16_t handle) {
        std::vector<std::string> writes;
        for (const FakeWrite& write : Fake().Writes) {
            if (write.Handle == handle) {
                writes.push_back(write.Bytes);
            }
        }
        return writes;
    }
};
