// The channels and the prompt setting as they are at start-up, over a clean
// fake platform: what every switch and utility test, and every fuzz run,
// starts from. Without GoogleTest, for the fuzz targets.
#pragma once

#include "console/tests/console_state.h"
#include "switches/prompt.h"
#include "switches/tokenizer.h"
#include "switches/value.h"

inline void ResetChannelsAndPrompts() {
    ResetChannels();
    PromptsEnabled = true;
    ReplyUnread = false;
    IndirectFilesLeft = IndirectFileBudget;
}
