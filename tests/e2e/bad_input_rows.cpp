// Hostile and broken input: every byte value in the tail, tails and indirect
// files at and past their limits, files that are not text or cannot be read,
// loops, and standard handles that are closed, full or lead nowhere. Each run
// must end with the exit code it would have anyway, and without a signal.
#include "tests/e2e/e2e_test.h"

namespace {

// The bytes first to last, less those in skipped.
std::string Bytes(int first, int last, const std::string& skipped = "") {
    std::string bytes;
    const int step = first <= last ? 1 : -1;
    for (int byte = first; byte != last + step; byte += step) {
        if (skipped.find(static_cast<char>(byte)) == std::string::npos) {
            bytes += static_cast<char>(byte);
        }
    }
    return bytes;
}

// What the host and DOSBox (its country rules are ASCII) make of the bytes.
std::string AsciiUppercase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Blanks before text, to length bytes in all.
std::string PaddedTo(size_t length, const std::string& text) {
    return std::string(length - text.size(), ' ') + text;
}

// The bytes that mean something in a switch name: quotes, comma, switch character.
const std::string NameSpecials = "\"',/";

constexpr size_t IndirectFileLimit = 1000;
constexpr size_t DosTailLimit = 127;
const std::string LongTailRefusal =
    "\r\nERROR: \aThe command line is longer than the 127 characters DOS allows.\r\n";

// A file that fills the indirect area, naming B.TXT first; its last argument
// shows if it is still seen after B.TXT's shorter text.
const std::string FullFileNamingB = "@B.TXT" + PaddedTo(IndirectFileLimit - 6, "/X");

const E2eCase BothBuildRows[] = {
    // Every byte value in the tail.
    {.Name = "ControlBytesAndBlankSeparateArguments",
     .Tail = " /IOBASE=320" + Bytes(0x01, 0x20) + "IOBASE=360",
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "PrintableBytesInSwitchName",
     .Tail = " /x" + Bytes(0x21, 0x7E, NameSpecials),
     .ExpectedOutput = BannerText,
     .ExpectedError =
         ErrorReport("Illegal switch", "X" + AsciiUppercase(Bytes(0x21, 0x7E, NameSpecials))),
     .ExpectedExitCode = 1},
    {.Name = "Bytes7FToBFInSwitchName",
     .Tail = " /X" + Bytes(0x7F, 0xBF),
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X" + Bytes(0x7F, 0xBF)),
     .ExpectedExitCode = 1},
    {.Name = "BytesC0ToFFInSwitchName",
     .Tail = " /X" + Bytes(0xC0, 0xFF),
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X" + Bytes(0xC0, 0xFF)),
     .ExpectedExitCode = 1},
    // A quoted part ends the argument at its closing quote.
    {.Name = "QuotesCommaAndSwitchCharInSwitchName",
     .Tail = " /Xa'b/c,d'e\"f g",
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "XA'b/c,d'"),
     .ExpectedExitCode = 1},
    {.Name = "Bytes01To5FInQuotedValue",
     .Tail = " /IOBASE=\"" + Bytes(0x01, 0x5F, "\"") + "\"",
     .ExpectedOutput = BannerText,
     .ExpectedError = IobaseRangeReport("IOBASE=\"" + Bytes(0x01, 0x5F, "\"") + "\""),
     .ExpectedExitCode = 1},
    {.Name = "DoubleQuoteAndBytes60ToBFInQuotedValue",
     .Tail = " /IOBASE='\"" + Bytes(0x60, 0xBF) + "'",
     .ExpectedOutput = BannerText,
     .ExpectedError = IobaseRangeReport("IOBASE='\"" + Bytes(0x60, 0xBF) + "'"),
     .ExpectedExitCode = 1},
    {.Name = "BytesC0ToFFInQuotedValue",
     .Tail = " /IOBASE='" + Bytes(0xC0, 0xFF) + "'",
     .ExpectedOutput = BannerText,
     .ExpectedError = IobaseRangeReport("IOBASE='" + Bytes(0xC0, 0xFF) + "'"),
     .ExpectedExitCode = 1},
    // Its last byte would make the base 36h.
    {.Name = "FullTailReadToItsLastByte",
     .Tail = " /IOBASE=320" + PaddedTo(DosTailLimit - 12, "/IOBASE=360"),
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},

    // Indirect files.
    {.Name = "EmptyIndirectFileEndsTheSwitches",
     .Tail = " /IOBASE=340 /@EMPTY.TXT",
     .Files = {{"EMPTY.TXT", ""}},
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    // 1Ah is a separator and does not end the file; NUL ends its text.
    {.Name = "IndirectFileEndsAtNul",
     .Tail = " /@BIN.TXT",
     .Files = {{"BIN.TXT", std::string("\x1A/IOBASE=340\x1A\x00/X\r\n", 17)}},
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    // From 21h on one argument, whose quote opens at 22h, cut at 128 bytes.
    {.Name = "IndirectFileOfEveryByte",
     .Tail = " /@BIN.TXT",
     .Files = {{"BIN.TXT", Bytes(0x01, 0xFF) + std::string(1, '\0') + "/HELP"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", Bytes(0x21, 0xA0)),
     .ExpectedExitCode = 1},
    // The first 128 bytes unchanged, the rest skipped up to the switch character.
    {.Name = "IndirectFileOfEveryByteDescending",
     .Tail = " /@BIN.TXT",
     .Files = {{"BIN.TXT", Bytes(0xFF, 0x01)}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", Bytes(0xFF, 0x80)),
     .ExpectedExitCode = 1},
    // Its last byte would make the base 36h.
    {.Name = "IndirectFileOfThousandBytesReadToItsLastByte",
     .Tail = " /@FULL.TXT",
     .Files = {{"FULL.TXT", PaddedTo(IndirectFileLimit, "/IOBASE=360")}},
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    // Its last byte would make the base 3600h.
    {.Name = "IndirectFileOfThousandAndOneBytesLosesItsLastByte",
     .Tail = " /@OVER.TXT",
     .Files = {{"OVER.TXT", PaddedTo(IndirectFileLimit, "/IOBASE=360") + "0"}},
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "LongIndirectFileArgumentCutAt128",
     .Tail = " /@LONG.TXT",
     .Files = {{"LONG.TXT", "x" + std::string(600, 'y') + " /HELP"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Illegal switch", "X" + std::string(127, 'Y')),
     .ExpectedExitCode = 1},
    {.Name = "ShortIndirectFileAfterAFullOne",
     .Tail = " /@A.TXT",
     .Files = {{"A.TXT", FullFileNamingB}, {"B.TXT", "/IOBASE=340"}},
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
    {.Name = "IndirectFileIsAFolder",
     .Tail = " /@SUB",
     .Files = {{"SUB", "", E2eFileKind::Folder}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@SUB"),
     .ExpectedExitCode = 1},
    // The base is stored before the loop is refused, but nothing is moved.
    {.Name = "SelfIncludingIndirectFile",
     .Tail = " /@SELF.TXT",
     .Files = {{"SELF.TXT", "/IOBASE=360 @SELF.TXT\r\n"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Too many nested indirect files", "@SELF.TXT"),
     .ExpectedExitCode = 1},
    // A.TXT fills the area; B.TXT's shorter text must end at its own NUL each turn.
    {.Name = "TwoFileLoopThroughAFullFile",
     .Tail = " /@=a.txt",
     .Files = {{"A.TXT", FullFileNamingB}, {"B.TXT", "@:a.txt"}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Too many nested indirect files", "@:A.TXT"),
     .ExpectedExitCode = 1},

    // Standard input empty while a value is prompted for.
    {.Name = "EmptyInputForTypedValue",
     .Tail = " /IOBASE=?'Base: '",
     .HasInput = true,
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = IobaseRangeReport("IOBASE=?'Base: '"),
     .ExpectedExitCode = 1},
    {.Name = "EmptyInputForHiddenValue",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = "\r\n" + IobaseRangeReport("IOBASE=^'Base: '"),
     .ExpectedExitCode = 1},
    // Standard input from the null device, which never gives a key.
    PromptWithoutReply("NullInputForTypedSwitch", '?', E2eStream::NullDevice),
    PromptWithoutReply("NullInputForHiddenSwitch", '^', E2eStream::NullDevice),
    // Replies longer than the argument they stand for.
    {.Name = "TypedReplyPastTheCapacity",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = std::string(200, 'h') + "\r\n",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = ErrorReport("Illegal switch", std::string(128, 'H')),
     .ExpectedExitCode = 1},
    {.Name = "HiddenReplyPastTheCapacity",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = std::string(130, 'h') + "\r",
     .ExpectedOutput = BannerText + "Switch: " + std::string(128, '\x04') + "\a\a",
     .ExpectedError = "\r\n" + ErrorReport("Illegal switch", "^'Switch: '"),
     .ExpectedExitCode = 1},
    {.Name = "HiddenValuePastTheCapacity",
     .Tail = " /IOBASE=^'Base: '",
     .HasInput = true,
     .Input = std::string(300, '3') + "\r",
     .ExpectedOutput = BannerText + "Base: " + std::string(255, '\x04') + std::string(45, '\a'),
     .ExpectedError = "\r\n" + IobaseRangeReport("IOBASE=^'Base: '"),
     .ExpectedExitCode = 1},
};

INSTANTIATE_E2E_ROWS(BadInput, BothBuildRows);

// What DOS cannot express: a tail past 127 bytes, closed or failing handles,
// files that cannot be opened or read.
const E2eCase HostOnlyRows[] = {
    // A tail DOS cannot hold is refused before anything runs, not cut: cut
    // at 127 bytes, each of these would move the adapter.
    {.Name = "TailOf127BytesIsTaken",
     .Tail = " /IOBASE=320" + PaddedTo(DosTailLimit - 12, "/IOBASE=360"),
     .ExpectedOutput = BannerText + RelocationText("0360"),
     .ExpectedPorts = MoveTo360},
    {.Name = "TailOf128BytesIsRefused",
     .Tail = " /IOBASE=320" + PaddedTo(DosTailLimit - 12, "/IOBASE=360") + "0",
     .ExpectedError = LongTailRefusal,
     .ExpectedExitCode = 1},
    {.Name = "HelpPastTheLimitIsNotLost",
     .Tail = " /IOBASE=340" + std::string(120, ' ') + "/HELP",
     .ExpectedError = LongTailRefusal,
     .ExpectedExitCode = 1},
    {.Name = "VeryLongTail",
     .Tail = " /IOBASE=340" + std::string(100000, ' ') + "/X",
     .ExpectedError = LongTailRefusal,
     .ExpectedExitCode = 1},
    {.Name = "UnreadableIndirectFile",
     .Tail = " /@LOCKED.TXT",
     .Files = {{"LOCKED.TXT", "/HELP", E2eFileKind::Unreadable}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot open indirect file", "@LOCKED.TXT"),
     .ExpectedExitCode = 1},
    // It opens, but reading from address 0 of the program's memory fails: the
    // base given before it is not taken.
    {.Name = "IndirectFileWhoseReadFails",
     .Tail = " /IOBASE=340 /@MEM.TXT",
     .Files = {{"MEM.TXT", "/proc/self/mem", E2eFileKind::Link}},
     .ExpectedOutput = BannerText,
     .ExpectedError = ErrorReport("Cannot read", "@MEM.TXT"),
     .ExpectedExitCode = 1},

    // Standard input closed: the read of a '?' reply fails, and so does the
    // run; '^' takes the end of input as Enter, an empty reply.
    {.Name = "ClosedInputForTypedSwitch",
     .Tail = " ?'Switch: ' /IOBASE=340",
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = ErrorReport("Cannot read", "?'Switch: '"),
     .ExpectedExitCode = 1,
     .StandardInput = E2eStream::Closed},
    PromptWithoutReply("ClosedInputForHiddenSwitch", '^', E2eStream::Closed),
    {.Name = "ClosedInputForTypedValue",
     .Tail = " /IOBASE=?'Base: '",
     .ExpectedOutput = BannerText + "Base: ",
     .ExpectedError = ErrorReport("Cannot read", "IOBASE=?'Base: '"),
     .ExpectedExitCode = 1,
     .StandardInput = E2eStream::Closed},
    // The indirect file takes the free descriptor 0; the prompt after it must
    // not read the file's rest.
    {.Name = "ClosedInputIsNotTheIndirectFile",
     .Tail = " /@CMD.TXT",
     .Files = {{"CMD.TXT", PaddedTo(IndirectFileLimit, "?'Switch: '") + "iobase=360\r\n"}},
     .ExpectedOutput = BannerText + "Switch: ",
     .ExpectedError = ErrorReport("Cannot read", "?'Switch: '"),
     .ExpectedExitCode = 1,
     .StandardInput = E2eStream::Closed},

    // Standard output lost: the adapter still moves, errors still show.
    {.Name = "ClosedOutputRelocates",
     .Tail = " /IOBASE=340",
     .ExpectedPorts = MoveTo340,
     .StandardOutput = E2eStream::Closed},
    {.Name = "ClosedOutputIllegalSwitch",
     .Tail = " /X",
     .ExpectedError = ErrorReport("Illegal switch", "X"),
     .ExpectedExitCode = 1,
     .StandardOutput = E2eStream::Closed},
    {.Name = "ClosedOutputIndirectFile",
     .Tail = " /@CMD.TXT",
     .Files = {{"CMD.TXT", "/IOBASE=360"}},
     .ExpectedPorts = MoveTo360,
     .StandardOutput = E2eStream::Closed},
    {.Name = "ClosedOutputTypedSwitch",
     .Tail = " ?'Switch: '",
     .HasInput = true,
     .Input = "iobase=340\r\n",
     .ExpectedPorts = MoveTo340,
     .StandardOutput = E2eStream::Closed},
    {.Name = "FullOutputHelp", .Tail = " /HELP", .StandardOutput = E2eStream::Full},
    {.Name = "FullOutputRelocates",
     .Tail = " /IOBASE=360",
     .ExpectedPorts = MoveTo360,
     .StandardOutput = E2eStream::Full},
    {.Name = "FullOutputOutOfRange",
     .Tail = " /IOBASE=300",
     .ExpectedError = IobaseRangeReport("IOBASE=300"),
     .ExpectedExitCode = 1,
     .StandardOutput = E2eStream::Full},
    {.Name = "BrokenPipeOutputHelp", .Tail = " /HELP", .StandardOutput = E2eStream::BrokenPipe},
    {.Name = "BrokenPipeOutputRelocates",
     .Tail = " /IOBASE=340",
     .ExpectedPorts = MoveTo340,
     .StandardOutput = E2eStream::BrokenPipe},
    {.Name = "BrokenPipeOutputHiddenSwitch",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = "iobase=360\r",
     .ExpectedError = "\r\n",
     .ExpectedPorts = MoveTo360,
     .StandardOutput = E2eStream::BrokenPipe},

    // Standard error lost: the exit code still tells.
    {.Name = "ClosedErrorIllegalSwitch",
     .Tail = " /X",
     .ExpectedOutput = BannerText,
     .ExpectedExitCode = 1,
     .StandardError = E2eStream::Closed},
    {.Name = "FullErrorOutOfRange",
     .Tail = " /IOBASE=300",
     .ExpectedOutput = BannerText,
     .ExpectedExitCode = 1,
     .StandardError = E2eStream::Full},
    {.Name = "BrokenPipeErrorMissingIndirectFile",
     .Tail = " /@NONE.TXT",
     .ExpectedOutput = BannerText,
     .ExpectedExitCode = 1,
     .StandardError = E2eStream::BrokenPipe},
    {.Name = "BrokenPipeErrorHiddenSwitch",
     .Tail = " ^'Switch: '",
     .HasInput = true,
     .Input = "iobase=340\r",
     .ExpectedOutput = BannerText + "Switch: " + std::string(10, '\x04') + RelocationText("0340"),
     .ExpectedPorts = MoveTo340,
     .StandardError = E2eStream::BrokenPipe},

    // Every handle lost at once.
    {.Name = "AllHandlesClosedRelocates",
     .Tail = " /IOBASE=360",
     .ExpectedPorts = MoveTo360,
     .StandardInput = E2eStream::Closed,
     .StandardOutput = E2eStream::Closed,
     .StandardError = E2eStream::Closed},
    {.Name = "AllHandlesClosedIllegalSwitch",
     .Tail = " /X",
     .ExpectedExitCode = 1,
     .StandardInput = E2eStream::Closed,
     .StandardOutput = E2eStream::Closed,
     .StandardError = E2eStream::Closed},
    {.Name = "BothOutputsFullHelp",
     .Tail = " /HELP",
     .StandardOutput = E2eStream::Full,
     .StandardError = E2eStream::Full},
    {.Name = "BothOutputsBrokenPipeIllegalSwitch",
     .Tail = " /X",
     .ExpectedExitCode = 1,
     .StandardOutput = E2eStream::BrokenPipe,
     .StandardError = E2eStream::BrokenPipe},
    // Writes to files fail with EFBIG, not with a signal that ends the program.
    {.Name = "NoRoomToGrowFilesHelp", .Tail = " /HELP", .FileSizeLimitZero = true},
    {.Name = "NoRoomToGrowFilesIllegalSwitch",
     .Tail = " /X",
     .ExpectedExitCode = 1,
     .FileSizeLimitZero = true},
};

INSTANTIATE_HOST_E2E_ROWS(BadInputHostOnly, HostOnlyRows);

} // namespace
