// UppercaseChar over the system's uppercase services, the best one it has
// chosen on the first call: the country rules (6520h, DOS 4.0 on), else the
// country's case-map routine (38h, DOS 3.0 on), else the kernel's 1213h,
// else ASCII rules.
#include "platform/uppercase.h"

#include "platform/services.h"

#include <stdint.h>

namespace {

enum class UppercaseWay : uint8_t { NotChosen, Country, CaseMap, Multiplex, Ascii };

constinit UppercaseWay ChosenWay = UppercaseWay::NotChosen;
constinit FarAddress ChosenCaseMap = 0; // for UppercaseWay::CaseMap

constexpr FarAddress SegmentBits = 0xFFFF0000;
constexpr uint8_t FirstCaseMapChar = 0x80;

char AsciiUppercase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// A service is there when it turns 'a' into 'A': a DOS without it fails the
// call or leaves the character. The case-map routine takes only 80h and up,
// so it cannot be tried so: it is there when 38h gives its address with a
// segment other than 0, which holds the interrupt table and no DOS's code
// (0000:0000 is how a DOS without one answers). 6520h knows the code page's
// letters, whichever they are; the case map knows those from 80h up; the
// kernel's 1213h may know ASCII only (FreeDOS's does, and DOS's before 3.3).
UppercaseWay Choose() {
    if (CountryUppercase('a') == 'A') {
        return UppercaseWay::Country;
    }
    ChosenCaseMap = CountryCaseMap();
    if ((ChosenCaseMap & SegmentBits) != 0) {
        return UppercaseWay::CaseMap;
    }
    if (MultiplexUppercase('a') == 'A') {
        return UppercaseWay::Multiplex;
    }
    return UppercaseWay::Ascii;
}

} // namespace

void ForgetUppercaseChoice() {
    ChosenWay = UppercaseWay::NotChosen;
    ChosenCaseMap = 0;
}

char UppercaseChar(char character) {
    if (ChosenWay == UppercaseWay::NotChosen) {
        ChosenWay = Choose();
    }
    switch (ChosenWay) {
    case UppercaseWay::Country:
        return CountryUppercase(character);
    case UppercaseWay::Multiplex:
        return MultiplexUppercase(character);
    case UppercaseWay::CaseMap:
        if (static_cast<uint8_t>(character) >= FirstCaseMapChar) {
            return CallCaseMap(ChosenCaseMap, character);
        }
        return AsciiUppercase(character);
    default:
        return AsciiUppercase(character);
    }
}
