// The program's settings as they are at start-up, over a clean fake platform:
// what every unit test fixture and every fuzz run starts from.
#pragma once

#include "console/channels.h"
#include "platform/fake/fake_platform.h"
#include "switches/tokenizer.h"

inline void ResetProgramState() {
    ResetFake();
    InputHandle = 0;
    NormalHandle = 1;
    ErrorHandle = 2;
    CurrentChannel = 1;
    PromptsEnabled = true;
}
