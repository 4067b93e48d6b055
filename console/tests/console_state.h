// The channels as they are at start-up, over a clean fake platform; without
// GoogleTest, so the fuzz targets start from it too.
#pragma once

#include "console/channels.h"
#include "platform/fake/fake_platform.h"

inline void ResetChannels() {
    ResetFake();
    InputHandle = 0;
    NormalHandle = 1;
    ErrorHandle = 2;
    CurrentChannel = 1;
}
