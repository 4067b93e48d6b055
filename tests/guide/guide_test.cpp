// KWSHIFT.TXT is read on DOS screens and printers: CR LF lines of at most 79
// columns in plain ASCII. It goes beside KWSHIFT.COM, and what it quotes of
// the program (messages, the memory it needs, its help list, the ports it
// writes, the files of the release) must be what the program and the
// release have.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = KWSHIFT_SOURCE_DIR;
const fs::path DosBuildDir = KWSHIFT_DOS_BUILD_DIR;

constexpr size_t WidestLine = 79;
constexpr unsigned long PspBytes = 256;

std::string FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string& Guide() {
    static const std::string guide = FileBytes(SourceDir / "KWSHIFT.TXT");
    return guide;
}

// The lines without their CR LF; a line that lacks either is reported.
std::vector<std::string> CrLfLines(const std::string& text, std::string& faults) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            faults += "no CR LF after line " + std::to_string(lines.size() + 1) + "\n";
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(UserGuide, EveryLineEndsInCrLfAndHoldsNoOtherCrOrLf) {
    std::string faults;
    const std::vector<std::string> lines = CrLfLines(Guide(), faults);
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos) {
            faults += "a lone CR or LF in line " + std::to_string(i + 1) + "\n";
        }
    }
    EXPECT_EQ(faults, "");
}

TEST(UserGuide, LinesFitIn79ColumnsOfPlainAscii) {
    std::string faults;
    const std::vector<std::string> lines = CrLfLines(Guide(), faults);
    faults.clear(); // line ends are the test above's
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        if (line.size() > WidestLine) {
            faults += where + " has " + std::to_string(line.size()) + " columns\n";
        }
        for (const char c : line) {
            if (c != '\r' && c != '\n' && (c < 0x20 || c > 0x7E)) {
                faults +=
                    where + " holds byte " + std::to_string(static_cast<unsigned char>(c)) + "\n";
                break;
            }
        }
    }
    EXPECT_EQ(faults, "");
}

std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

// Git must never turn its CR LF into LF, whatever core.autocrlf says.
TEST(UserGuide, GitKeepsItsLineEnds) {
    if (!fs::exists(SourceDir / ".git")) {
        GTEST_SKIP() << "the source is not a git checkout";
    }
    EXPECT_EQ(CommandOutput("git -C '" + SourceDir.string() + "' check-attr text -- KWSHIFT.TXT"),
              "KWSHIFT.TXT: text: unset\n");
}

TEST(UserGuide, LiesBesideKwshiftCom) {
    ASSERT_TRUE(fs::exists(DosBuildDir / "KWSHIFT.COM"));
    EXPECT_EQ(FileBytes(DosBuildDir / "KWSHIFT.TXT"), Guide());
}

// The figure in the requirements is the program, its data, its stack and the
// PSP, as the DOS build measures them, counted up to whole KB; the README
// gives the same.
TEST(UserGuide, MemoryFigureIsTheFootprintInWholeKb) {
    std::smatch figure;
    ASSERT_TRUE(std::regex_search(Guide(), figure,
                                  std::regex("At least ([0-9]+) KB of free conventional memory")));
    const unsigned long kilobytes = std::stoul(figure[1]);
    const std::string report = FileBytes(DosBuildDir / "platform/dos/kwshift-size.txt");
    std::smatch footprint;
    ASSERT_TRUE(std::regex_search(report, footprint, std::regex("memory footprint ([0-9]+) bytes")))
        << report;
    const unsigned long needed = std::stoul(footprint[1]) + PspBytes;
    EXPECT_LE(needed, kilobytes * 1024) << report;
    EXPECT_GT(needed, (kilobytes - 1) * 1024) << "the guide asks for more than it needs\n"
                                              << report;
    const std::string readmeText = FileBytes(SourceDir / "README.md");
    std::smatch readme;
    ASSERT_TRUE(std::regex_search(readmeText, readme,
                                  std::regex("at least ([0-9]+) KB of free conventional memory")));
    EXPECT_EQ(readme[1].str(), figure[1].str());
}

std::string RightTrimmed(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// The guide's indented block from the line first, its four blanks taken off:
// up to the first line that is neither empty nor indented, less the empty
// lines at its end.
std::vector<std::string> IndentedBlock(const std::string& first) {
    std::string faults;
    const std::vector<std::string> lines = CrLfLines(Guide(), faults);
    std::vector<std::string> block;
    bool inside = false;
    for (const std::string& line : lines) {
        inside = inside || line == "    " + first;
        if (!inside) {
            continue;
        }
        if (!line.empty() && line.rfind("    ", 0) != 0) {
            break;
        }
        block.push_back(line.empty() ? "" : line.substr(4));
    }
    while (!block.empty() && block.back().empty()) {
        block.pop_back();
    }
    return block;
}

// Lines of text as a program printed them, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(RightTrimmed(line));
    }
    return lines;
}

std::string HostProgram(const std::string& switchesAndRedirections) {
    return CommandOutput("'" + std::string(KWSHIFT_HOST_PATH) + "' " + switchesAndRedirections);
}

// What /? prints, from the banner on, trailing blanks aside.
TEST(UserGuide, ShowsTheHelpListAsTheProgramPrintsIt) {
    std::vector<std::string> printed = Lines(HostProgram("/? 2>/dev/null"));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "") << "the banner begins with a line end";
    printed.erase(printed.begin());
    const std::vector<std::string> shown =
        IndentedBlock("KWSHIFT Utility V1.01 - Kelpwire adapter IOBASE relocation");
    EXPECT_EQ(shown, printed);
}

// Each "KWSHIFT /IOBASE=n   writes vvh to pppph, ..." line against the port
// writes the host program logs on descriptor 3 for those switches.
TEST(UserGuide, NamesThePortsAsTheProgramWritesThem) {
    static const std::regex line("    KWSHIFT (/IOBASE=[0-9]+) +writes ([0-9A-F]{2})h to "
                                 "([0-9A-F]{4})h, ([0-9A-F]{2})h to ([0-9A-F]{4})h, "
                                 "([0-9A-F]{2})h to ([0-9A-F]{4})h\r");
    std::vector<std::string> bases;
    const std::string& guide = Guide();
    for (auto match = std::sregex_iterator(guide.begin(), guide.end(), line);
         match != std::sregex_iterator(); ++match) {
        const std::smatch& found = *match;
        bases.push_back(found[1]);
        std::vector<std::string> stated;
        for (size_t write = 0; write < 3; ++write) {
            stated.push_back("OUT " + found[3 + 2 * write].str() + " " +
                             found[2 + 2 * write].str());
        }
        std::vector<std::string> written;
        for (const std::string& logged :
             Lines(HostProgram(found[1].str() + " 3>&1 >/dev/null 2>/dev/null"))) {
            if (logged.rfind("OUT ", 0) == 0) {
                written.push_back(logged);
            }
        }
        EXPECT_EQ(stated, written) << found[1];
    }
    EXPECT_EQ(bases, (std::vector<std::string>{"/IOBASE=320", "/IOBASE=340", "/IOBASE=360"}));
}

// The first word of each line of an indented list, as a path with /.
std::vector<std::string> ListedFiles(const std::string& first) {
    std::vector<std::string> files;
    for (const std::string& line : IndentedBlock(first)) {
        std::string file = line.substr(0, line.find(' '));
        std::replace(file.begin(), file.end(), '\\', '/');
        files.push_back(file);
    }
    return files;
}

// INSTALLING lists what the floppy and the package hold: the files the
// release has, read back by mtools and Info-ZIP.
TEST(UserGuide, ListsTheFilesTheReleaseHolds) {
    const fs::path floppy = DosBuildDir / "KWSHIFT.IMG";
    const fs::path package = DosBuildDir / "KWSHIFT.ZIP";
    ASSERT_TRUE(fs::exists(floppy) && fs::exists(package)) << "build the dos preset first";
    std::vector<std::string> onFloppy;
    for (const std::string& name :
         Lines(CommandOutput("MTOOLSRC=/dev/null mdir -b -i '" + floppy.string() + "' ::/"))) {
        onFloppy.push_back(name.substr(name.rfind('/') + 1));
    }
    EXPECT_EQ(ListedFiles("KWSHIFT.COM     the program"), onFloppy);
    std::vector<std::string> inPackage;
    for (const std::string& name : Lines(CommandOutput("unzip -Z1 '" + package.string() + "'"))) {
        if (!name.ends_with('/')) {
            inPackage.push_back(name);
        }
    }
    EXPECT_EQ(ListedFiles("APPINFO\\KWSHIFT.LSM          the package's description"), inPackage);
}

// Texts the guide quotes, which KWSHIFT.COM must hold as they are quoted: in
// its image as linked, since most of KWSHIFT.COM is stored packed.
class QuotedMessage : public testing::TestWithParam<std::string> {};

TEST_P(QuotedMessage, IsInTheGuideAndInTheProgram) {
    static const std::string program = FileBytes(DosBuildDir / "KWSHIFT.COM.whole");
    EXPECT_NE(Guide().find(GetParam()), std::string::npos) << "not in KWSHIFT.TXT";
    EXPECT_NE(program.find(GetParam()), std::string::npos) << "not in KWSHIFT.COM";
}

INSTANTIATE_TEST_SUITE_P(
    UserGuide, QuotedMessage,
    testing::Values("KWSHIFT needs an 80386 or later processor.", "KWSHIFT needs DOS 3.0 or later.",
                    "Not enough memory to run KWSHIFT.", "Illegal switch",
                    "Illegal character after switch name", "Switch value not in range",
                    "Cannot open indirect file", "Cannot read", "Too many nested indirect files",
                    "Aborted at a disk error.",
                    "one of the following choices:", "has been temporarily relocated to",
                    "You must now run KWCONFIG and select manual "
                    "configuration"),
    [](const testing::TestParamInfo<std::string>& row) {
        std::string name;
        for (const char c : row.param) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name += c;
            }
        }
        return name;
    });

// The sample indirect file the guide shows, indented, is the one the release carries.
TEST(UserGuide, ShowsTheSampleIndirectFileAsTheReleaseHasIt) {
    std::string faults;
    const std::vector<std::string> lines = CrLfLines(Guide(), faults);
    std::string shown;
    bool inside = false;
    for (const std::string& line : lines) {
        inside = inside || line == "    ; KWSHIFT settings for the lab machines";
        if (inside && line.rfind("    ", 0) != 0) {
            break;
        }
        if (inside) {
            shown += line.substr(4) + "\r\n";
        }
    }
    EXPECT_EQ(shown, FileBytes(SourceDir / "release/LAB.CFG"));
}

TEST(UserGuide, NamesTheLicence) {
    EXPECT_TRUE(fs::exists(SourceDir / "LICENSE"));
    EXPECT_NE(Guide().find("MIT License"), std::string::npos);
    EXPECT_NE(Guide().find("LICENSE.TXT"), std::string::npos);
    EXPECT_NE(FileBytes(SourceDir / "README.md").find("[LICENSE](LICENSE)"), std::string::npos);
}

} // namespace
