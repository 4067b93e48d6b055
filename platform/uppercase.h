// How UppercaseChar asks DOS, chosen once a run from what the system offers.
// uppercase.cpp holds the choice and UppercaseChar; each platform that asks
// DOS gives these primitives (platform/dos, and platform/fake for the tests).
#pragma once

#include <stdint.h>

// A real-mode far address: the segment in the upper half, the offset below.
using FarAddress = uint32_t;

// int 21h 6520h: the character by the country rules, or the character itself
// when the call fails.
char CountryUppercase(char character);

// int 21h 3800h: the far address at offset 12h of the current country's
// information, its case-map routine; 0 when the call fails.
FarAddress CountryCaseMap();

// A far call of the case-map routine with the character (80h or above) in
// AL: AL as it comes back.
char CallCaseMap(FarAddress routine, char character);

// int 2Fh 1213h: AL as the call leaves it.
char MultiplexUppercase(char character);

// The next UppercaseChar chooses again, as at the start of a run.
void ForgetUppercaseChoice();
