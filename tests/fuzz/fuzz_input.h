// Turns one fuzz input into a whole parse: the text to parse, the files an @
// switch may open, the standard input a '?' prompt reads and the keys a '^'
// prompt reads. The fake platform serves all of them, bounded.
#pragma once

#include "console/channels.h"
#include "platform/fake/fake_platform.h"
#include "switches/parse.h"
#include "switches/tests/switch_state.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

// The files an indirect switch can name; they may name each other.
inline const char* const FuzzFileNames[] = {"A", "B", "C.TXT"};

struct FuzzParse {
    std::string Text;
    uint16_t SkipCount = 0;
};

inline FuzzParse ScriptFakeFromFuzzInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    ResetChannelsAndPrompts();
    Fake().SwitchChar = input.ConsumeBool() ? '-' : '/';
    FuzzParse parse;
    parse.SkipCount = input.ConsumeIntegralInRange<uint16_t>(0, 3);
    parse.Text = input.ConsumeRandomLengthString(400);
    for (const char* name : FuzzFileNames) {
        Fake().Files[name].Content = input.ConsumeRandomLengthString(1500);
    }
    Fake().Files["B"].ReadFails = input.ConsumeBool();
    Fake().InputChunks = {input.ConsumeRandomLengthString(300),
                          input.ConsumeRandomLengthString(300)};
    Fake().Keys = input.ConsumeRemainingBytesAsString();
    return parse;
}

// What must hold after every parse, whatever it was given.
inline void CheckParseOutcome(bool parsed) {
    if (NormalHandle != 1) {
        fprintf(stderr, "the normal handle was not restored\n");
        abort();
    }
    const std::string errors = WrittenTo(2);
    if (!parsed && errors.find("\r\nERROR: \a") == std::string::npos) {
        fprintf(stderr, "a failed parse printed no error report\n");
        abort();
    }
    if (Fake().OpenFiles.size() != 0) {
        fprintf(stderr, "a file was left open\n");
        abort();
    }
}
