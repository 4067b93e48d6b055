// A disk error met on the indirect file's open or read, or on a write to the
// output (CRITERR), answered by the system's own prompt: ANSWER stands in for
// it, shows which answers DOS allows and gives one. The program passes the
// answer on, but never one that DOS does not allow, and ends on Abort: with
// a report and exit code 1 before the adapter has moved, with 0 after it.
// DOSBox only: the host has no such system.
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

namespace {

const std::string AbortReport = "\r\nERROR: \aAborted at a disk error.\r\n";
const std::string IndirectTail = " /@CMD.TXT";
const std::vector<E2eFile> IndirectFile = {{"CMD.TXT", "/IOBASE=340\r\n"}};
const std::string CannotOpen = ErrorReport("Cannot open indirect file", "@CMD.TXT");

// What ANSWER shows: the answers allowed besides Abort, and the one it gives.
std::string Prompt(const std::string& allowed, char answer) {
    return "[" + allowed + "?" + answer + "]";
}

const E2eCase CriticalErrorRows[] = {
    // Abort ends the program at once, with a word of why, whatever it was doing.
    {.Name = "OpenAbortedExitsWithReport",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'A'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER A", "CRITERR O RIF"}},
    {.Name = "ReadAbortedExitsWithReport",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'A'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER A", "CRITERR R RIF"}},
    {.Name = "BannerWriteAbortedExitsWithReport",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("RIF", 'A'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER A", "CRITERR W1 RIF"}},
    // Once the ports are written, the adapter has moved: a stop on the
    // relocation message (the second write to standard output) cuts the
    // message short, and the run has succeeded all the same.
    {.Name = "RelocationMessageWriteAbortedAfterTheMove",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = BannerText + Prompt("RIF", 'A'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER A", "CRITERR W2 RIF"}},
    {.Name = "RelocationMessageWriteFailedAfterTheMove",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = BannerText + Prompt("F", 'F'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER F", "CRITERR W2"}},

    // Where the report itself meets the error, the first is still being
    // answered (the handler has not returned to DOS): the kernel fails the
    // report's write without a second int 24h, and the program ends.
    {.Name = "ErrorOutputAbortedReportFailedWithoutAsking",
     .Tail = " /X",
     .ExpectedOutput = BannerText + Prompt("RIF", 'A'),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER A", "CRITERR E RIF"}},
    // A kernel that takes the write, a call above 0Ch, as the end of the
    // answering asks again (CRITERR's M): a second Abort ends the program
    // without a second try, which would meet the error again.
    {.Name = "ErrorOutputAbortedTwiceEndsOnce",
     .Tail = " /X",
     .ExpectedOutput = BannerText + Prompt("RIF", 'A') + Prompt("RIF", 'A'),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER A", "CRITERR EM RIF"}},

    // Retry: the disk has arrived, and the run goes on as without the error.
    {.Name = "OpenRetriedOnceTheDiskArrives",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'R') + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER R", "CRITERR O RIF"}},
    {.Name = "ReadRetriedOnceTheDiskArrives",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'R') + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER R", "CRITERR R RIF"}},
    {.Name = "WriteRetriedOnceTheDiskArrives",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("RIF", 'R') + BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER R", "CRITERR W RIF"}},

    // Ignore: the call returns as done with nothing done (CRITERR's terms).
    {.Name = "OpenIgnoredFindsNoFile",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'I'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER I", "CRITERR O RIF"}},
    {.Name = "ReadIgnoredReadsNothing",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'I') + RelocationText("0320"),
     .ExpectedPorts = MoveTo320,
     .DosResidents = {"ANSWER I", "CRITERR R RIF"}},
    {.Name = "WriteIgnoredWritesNothing",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("RIF", 'I') + Prompt("RIF", 'I'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER I", "CRITERR W RIF"}},

    // Fail: the call returns an error, and the program goes its normal way.
    {.Name = "OpenFailReportedAsUnopenable",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("F", 'F'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR O"}},
    // A failed read is no empty file: moving to 0320h would be neither base asked for.
    {.Name = "ReadFailReportedAsUnreadable",
     .Tail = " /@CMD.TXT /IOBASE=360",
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("F", 'F'),
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR R"}},
    {.Name = "TypedReplyReadFailReportedAsUnreadable",
     .Tail = " /IOBASE=340 /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "360\r\n",
     .ExpectedOutput = BannerText + "Base: " + Prompt("F", 'F'),
     .ExpectedError = ErrorReport("Cannot read", "IOBASE=?'Base: '"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR I"}},
    {.Name = "WriteFailIgnored",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("F", 'F') + Prompt("F", 'F'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER F", "CRITERR W"}},
    // A Fail ends only the call it answered: the banner's write failed, and
    // the indirect file after it is still opened and read.
    {.Name = "WriteFailThenIndirectFileRead",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = Prompt("F", 'F') + Prompt("F", 'F'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER F", "CRITERR W"}},

    // Some kernels return from a call answered Fail as if it had worked: a
    // read with nothing read, an open with a handle (CRITERR's S). The call
    // has failed all the same, also where the answer was mapped to Fail.
    {.Name = "OpenFailReturningSuccessReportedAsUnopenable",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("F", 'F'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR OS"}},
    {.Name = "ReadFailReadingNothingReportedAsUnreadable",
     .Tail = " /@CMD.TXT /IOBASE=360",
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("F", 'F'),
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR RS"}},
    {.Name = "TypedReplyReadFailReadingNothingReportedAsUnreadable",
     .Tail = " /IOBASE=340 /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "360\r\n",
     .ExpectedOutput = BannerText + "Base: " + Prompt("F", 'F'),
     .ExpectedError = ErrorReport("Cannot read", "IOBASE=?'Base: '"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR IS"}},
    {.Name = "RetryNotAllowedAnsweredFailReadingNothing",
     .Tail = " /@CMD.TXT /IOBASE=360",
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("IF", 'R'),
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER R", "CRITERR RS IF"}},

    // The handler finds the failing call's registers where DOS keeps them:
    // ANSWER C shows the function and, for the open, the path at DS:DX; for
    // the read the handle (5, the first after the standard ones) and the count.
    {.Name = "HandlerFindsTheOpenInTheFrame",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + "{3D CMD.TXT}" + Prompt("F", 'F'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER CF", "CRITERR O"}},
    {.Name = "HandlerFindsTheReadInTheFrame",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + "{3F 0005 03E8}" + Prompt("F", 'F'),
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER CF", "CRITERR R"}},

    // A handler that drops the frame and returns to the failing call itself,
    // carry set, fails that call: the program reports it, nothing moved.
    {.Name = "HandlerReturningToTheOpenFailsIt",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'B'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER B", "CRITERR O RIF"}},
    {.Name = "HandlerReturningToTheReadFailsIt",
     .Tail = " /@CMD.TXT /IOBASE=360",
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RIF", 'B'),
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER B", "CRITERR R RIF"}},
    {.Name = "HandlerReturningToTheTypedReplyReadFailsIt",
     .Tail = " /IOBASE=340 /IOBASE=?'Base: '",
     .HasInput = true,
     .Input = "360\r\n",
     .ExpectedOutput = BannerText + "Base: " + Prompt("F", 'B'),
     .ExpectedError = ErrorReport("Cannot read", "IOBASE=?'Base: '"),
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER B", "CRITERR I"}},

    // An answer DOS does not allow is passed on as DOS itself takes it:
    // Ignore or Retry as Fail, Fail as Abort (CRITERR ends the program with
    // code EDh on any answer its flags forbid).
    {.Name = "IgnoreNotAllowedAnsweredFail",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RF", 'I'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER I", "CRITERR O RF"}},
    // On a write too, where AH's bit 0 is set: the write fails, and the run goes on.
    {.Name = "WriteIgnoreNotAllowedAnsweredFail",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("RF", 'I') + Prompt("RF", 'I'),
     .ExpectedPorts = MoveTo340,
     .DosResidents = {"ANSWER I", "CRITERR W RF"}},
    {.Name = "RetryNotAllowedAnsweredFail",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("IF", 'R'),
     .ExpectedError = CannotOpen,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER R", "CRITERR O IF"}},
    {.Name = "FailWhereOnlyAbortAllowedAnsweredAbort",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("", 'F'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR ON"}},
    {.Name = "FailNotAllowedAnsweredAbort",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("RI", 'F'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR O RI"}},
    // On a write too, where AH's bit 0 is set.
    {.Name = "WriteFailNotAllowedAnsweredAbort",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = Prompt("RI", 'F'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER F", "CRITERR W RI"}},
    {.Name = "IgnoreWhereOnlyRetryAllowedAnsweredAbort",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText + Prompt("R", 'I'),
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER I", "CRITERR O R"}},

    // A handler that returns at once leaves AL the drive, C: (2), which is Abort.
    {.Name = "HandlerReturningAtOnceAborts",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText,
     .ExpectedError = AbortReport,
     .ExpectedExitCode = 1,
     .DosResidents = {"ANSWER -", "CRITERR O RIF"}},

    // No disk error, but a read that says it read more than was asked for
    // (CRITERR's L): a count no area was made for is a failed read.
    {.Name = "ReadSayingMoreThanAskedReportedAsUnreadable",
     .Tail = IndirectTail,
     .Files = IndirectFile,
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot read", "@CMD.TXT"),
     .ExpectedExitCode = 1,
     .DosResidents = {"CRITERR RL"}},
};

INSTANTIATE_TEST_SUITE_P(CriticalError, DosRun, testing::ValuesIn(CriticalErrorRows), RowName());

} // namespace
