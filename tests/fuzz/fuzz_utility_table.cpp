// The utility's own switch table under arbitrary command text, files and input.
#include "app/switch_stage.h"
#include "app/utility.h"
#include "tests/fuzz/fuzz_input.h"

#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzParse parse = ScriptFakeFromFuzzInput(data, size);
    AdapterBase = 0x0320;
    HelpRequested = 0;
    memset(IndirectArea, 0, sizeof IndirectArea);
    const bool parsed = ParseSwitchText(parse.Text.c_str(), UtilitySwitches, parse.SkipCount);
    CheckParseOutcome(parsed);
    if (AdapterBase != 0x0320 && AdapterBase != 0x0340 && AdapterBase != 0x0360) {
        fprintf(stderr, "IOBASE took a value outside its choices\n");
        abort();
    }
    return 0;
}
