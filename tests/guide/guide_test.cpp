// KWSHIFT.TXT is read on DOS screens and printers: CR LF lines of at most 79
// columns in plain ASCII. It goes beside KWSHIFT.COM, and what it quotes of
// the program (messages, the memory it needs) must be what the program has.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// The figure in the requirements covers the program, its data, its stack and
// the PSP, as the DOS build measures them.
TEST(UserGuide, MemoryFigureCoversTheFootprint) {
    std::smatch figure;
    ASSERT_TRUE(std::regex_search(Guide(), figure,
                                  std::regex("At most ([0-9]+) KB of free conventional memory")));
    const std::string report = FileBytes(DosBuildDir / "platform/dos/kwshift-size.txt");
    std::smatch footprint;
    ASSERT_TRUE(std::regex_search(report, footprint, std::regex("memory footprint ([0-9]+) bytes")))
        << report;
    EXPECT_LE(std::stoul(footprint[1]) + PspBytes, std::stoul(figure[1]) * 1024) << report;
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
