// An indirect file's name matches the file whatever its case, as on DOS, on
// a host whose file names tell case apart. Of names that differ only in
// case, the one spelt as KWSHIFT read the name is taken, else the first in
// byte order (capitals before small letters).
#include "tests/e2e/e2e_test.h"

namespace {

E2eCase MovesTo340(const std::string& name, const std::string& tail,
                   const std::vector<E2eFile>& files) {
    return {.Name = name,
            .Tail = tail,
            .Files = files,
            .ExpectedOutput = BannerText + RelocationText("0340"),
            .ExpectedPorts = MoveTo340};
}

const E2eCase FileNameCaseRows[] = {
    MovesTo340("LowercaseFile", " /@lower.cfg", {{"lower.cfg", "/IOBASE=340"}}),
    MovesTo340("MixedCaseFile", " /@LAB.CFG", {{"Lab.Cfg", "/IOBASE=340"}}),
    // Quoted whole, the name keeps the case it was typed in.
    MovesTo340("QuotedLowercaseNameOfUppercaseFile", " \"@lab.cfg\"", {{"LAB.CFG", "/IOBASE=340"}}),
    MovesTo340("EveryPartOfThePath", " \"@NET/LAB.CFG\"",
               {{"net", "", E2eFileKind::Folder}, {"net/Lab.cfg", "/IOBASE=340"}}),
    MovesTo340(
        "ExactSpellingWins", " /@lab.cfg",
        {{"lab.cfg", "/IOBASE=360"}, {"LAB.CFG", "/IOBASE=340"}, {"Lab.cfg", "/IOBASE=320"}}),
    // Made last, so that a folder listed in the order of making would put it last.
    MovesTo340(
        "FirstInByteOrderWhenNoneIsExact", " /@LAB.CFG",
        {{"lab.cfg", "/IOBASE=360"}, {"lAB.CFG", "/IOBASE=320"}, {"Lab.cfg", "/IOBASE=340"}}),
    {.Name = "NoFileOfThatNameInAnyCase",
     .Tail = " /@LAB.CFG",
     .Files = {{"LAB.CF", "/IOBASE=340"}, {"lab.cfgx", "/IOBASE=340"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@LAB.CFG"),
     .ExpectedExitCode = 1},
};

INSTANTIATE_HOST_E2E_ROWS(FileNameCase, FileNameCaseRows);

} // namespace
