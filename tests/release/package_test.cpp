// The release read back as a DOS user gets it: the FreeDOS package through its
// zip directory, the floppy image through its FAT, each file against the build.
#include "tests/release/zip_reader.h"

#include "tests/e2e/file_bytes.h"
#include "tests/row_printing.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path DosBuild = KWSHIFT_DOS_BUILD_DIR;
const fs::path SourceDir = KWSHIFT_SOURCE_DIR;
// The release is made by the dos build: a file changed since is not in it yet.
constexpr const char* StaleHint = " (changed since the dos build? build it again)";

std::string WithCrLf(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

bool HasBareLineFeed(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return true;
        }
    }
    return false;
}

std::map<std::string, ZipEntry> ByName(const ZipArchive& archive) {
    std::map<std::string, ZipEntry> entries;
    for (const ZipEntry& entry : archive.Entries) {
        entries[entry.Name] = entry;
    }
    return entries;
}

class ReleasePackage : public testing::Test {
  protected:
    void SetUp() override {
        const fs::path path = DosBuild / "KWSHIFT.ZIP";
        ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the dos preset first";
        Package = ReadZip(ReadFile(path));
        ASSERT_EQ(Package.Error, "");
        Entries = ByName(Package);
    }
    std::string Data(const std::string& name) {
        const auto found = Entries.find(name);
        return found == Entries.end() ? "" : found->second.Data;
    }
    ZipArchive Package;
    std::map<std::string, ZipEntry> Entries;
};

TEST_F(ReleasePackage, HoldsExactlyTheFreeDosLayoutEachFolderFirst) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : Package.Entries) {
        names.push_back(entry.Name);
    }
    const std::vector<std::string> layout = {"APPINFO/",
                                             "APPINFO/KWSHIFT.LSM",
                                             "BIN/",
                                             "BIN/KWSHIFT.COM",
                                             "DOC/",
                                             "DOC/KWSHIFT/",
                                             "DOC/KWSHIFT/KWSHIFT.TXT",
                                             "DOC/KWSHIFT/LAB.CFG",
                                             "DOC/KWSHIFT/LICENSE.TXT",
                                             "SOURCE/",
                                             "SOURCE/KWSHIFT/",
                                             "SOURCE/KWSHIFT/SOURCES.ZIP"};
    EXPECT_EQ(names, layout);
}

TEST_F(ReleasePackage, EveryNameIsUpperCaseEightDotThree) {
    static const std::regex part("[A-Z0-9_]{1,8}(\\.[A-Z0-9_]{1,3})?");
    for (const ZipEntry& entry : Package.Entries) {
        std::istringstream parts(entry.Name);
        for (std::string name; std::getline(parts, name, '/');) {
            EXPECT_TRUE(std::regex_match(name, part)) << entry.Name;
        }
    }
}

// Deflate is what FDNPKG and every DOS unzip read; a folder is an empty
// stored entry with the DOS directory attribute.
TEST_F(ReleasePackage, FilesAreDeflatedFoldersEmptyAllMadeOnDos) {
    constexpr uint32_t DosDirectory = 0x10;
    constexpr uint16_t Encrypted = 0x0001;
    for (const ZipEntry& entry : Package.Entries) {
        EXPECT_EQ(entry.Error, "") << entry.Name;
        EXPECT_EQ(entry.MadeOn, ZipMadeOnDos) << entry.Name;
        EXPECT_EQ(entry.Flags & Encrypted, 0) << entry.Name;
        if (entry.Name.ends_with('/')) {
            EXPECT_EQ(entry.Method, ZipStored) << entry.Name;
            EXPECT_EQ(entry.Data, "") << entry.Name;
            EXPECT_EQ(entry.ExternalAttributes & 0xFF, DosDirectory) << entry.Name;
        } else {
            EXPECT_EQ(entry.Method, ZipDeflated) << entry.Name;
            EXPECT_EQ(entry.ExternalAttributes & DosDirectory, 0u) << entry.Name;
        }
    }
}

struct PackedFile {
    const char* Name; // in the package
    fs::path Original;
    bool Text; // CR LF in the package whatever the original has
};

class ReleasePackageFile : public ReleasePackage, public testing::WithParamInterface<PackedFile> {};

TEST_P(ReleasePackageFile, IsTheOriginal) {
    const PackedFile& file = GetParam();
    ASSERT_TRUE(Entries.contains(file.Name));
    const std::string original = ReadFile(file.Original);
    ASSERT_FALSE(original.empty()) << file.Original;
    const std::string packed = Data(file.Name);
    EXPECT_TRUE(packed == (file.Text ? WithCrLf(original) : original))
        << file.Name << " differs from " << file.Original << StaleHint;
    if (file.Text) {
        EXPECT_FALSE(HasBareLineFeed(packed)) << file.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Release, ReleasePackageFile,
    testing::Values(PackedFile{"BIN/KWSHIFT.COM", DosBuild / "KWSHIFT.COM", false},
                    PackedFile{"APPINFO/KWSHIFT.LSM", DosBuild / "KWSHIFT.LSM", true},
                    PackedFile{"DOC/KWSHIFT/KWSHIFT.TXT", SourceDir / "KWSHIFT.TXT", true},
                    PackedFile{"DOC/KWSHIFT/LAB.CFG", SourceDir / "release/LAB.CFG", true},
                    PackedFile{"DOC/KWSHIFT/LICENSE.TXT", SourceDir / "LICENSE", true}),
    [](const testing::TestParamInfo<PackedFile>& row) {
        std::string name = fs::path(row.param.Name).filename().string();
        std::erase(name, '.');
        return name;
    });

// "Field:   value" lines between Begin3 and End.
std::map<std::string, std::string> LsmFields(const std::string& text, std::string& form) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        all.push_back(line);
    }
    form = all.empty() ? "" : all.front() + "..." + all.back();
    static const std::regex field("([A-Za-z-]+): +(\\S.*)");
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        std::smatch match;
        if (std::regex_match(all[i], match, field)) {
            fields[match[1]] = match[2];
        } else {
            fields["(not a field: " + all[i] + ")"] = "";
        }
    }
    return fields;
}

TEST_F(ReleasePackage, LsmDescribesTheProgramItHolds) {
    std::string form;
    const auto fields = LsmFields(Data("APPINFO/KWSHIFT.LSM"), form);
    EXPECT_EQ(form, "Begin3...End");
    std::vector<std::string> names;
    for (const auto& [name, value] : fields) {
        names.push_back(name);
    }
    const std::vector<std::string> expected = {"Author",       "Copying-policy", "Description",
                                               "Entered-date", "Keywords",       "Maintained-by",
                                               "Platforms",    "Title",          "Version"};
    EXPECT_EQ(names, expected);
    if (fields.size() != expected.size()) {
        return;
    }
    EXPECT_EQ(fields.at("Title"), "KWSHIFT");
    // A package list shows it after the title on one line of a DOS screen.
    EXPECT_LE(fields.at("Title").size() + std::string(" - ").size() +
                  fields.at("Description").size(),
              79u)
        << fields.at("Description");
    EXPECT_EQ(fields.at("Copying-policy"), "MIT");
    // Named as the licence names its holders: no person or address made up.
    std::smatch holder;
    const std::string licence = ReadFile(SourceDir / "LICENSE");
    ASSERT_TRUE(
        std::regex_search(licence, holder, std::regex("Copyright \\(c\\) [0-9]+ ([^\r\n]+)")));
    EXPECT_EQ(fields.at("Author"), holder[1].str());
    EXPECT_EQ(fields.at("Maintained-by"), holder[1].str());

    // The version the program itself shows in its banner, read from its image
    // as linked (the package holds KWSHIFT.COM, the same bytes packed).
    const std::string program = ReadFile(DosBuild / "KWSHIFT.COM.whole");
    std::smatch banner;
    ASSERT_TRUE(std::regex_search(program, banner, std::regex("KWSHIFT Utility V([0-9.]+) ")));
    EXPECT_EQ(fields.at("Version"), banner[1].str());

    // Entered the day the package's files are dated.
    const uint16_t date = Package.Entries.front().DosDate;
    char day[sizeof "1980-01-01"];
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", 1980U + (date >> 9U), (date >> 5U) & 0xFU,
                  date & 0x1FU);
    EXPECT_EQ(fields.at("Entered-date"), day);
}

TEST_F(ReleasePackage, EveryEntryHasTheSameDate) {
    for (const ZipEntry& entry : Package.Entries) {
        EXPECT_EQ(entry.DosDate, Package.Entries.front().DosDate) << entry.Name;
        EXPECT_EQ(entry.DosTime, Package.Entries.front().DosTime) << entry.Name;
    }
}

std::vector<std::string> TrackedFiles() {
    const std::string command =
        "git -C '" + SourceDir.string() + "' -c core.quotePath=off ls-files";
    std::vector<std::string> files;
    FILE* listing = popen(command.c_str(), "r");
    if (listing == nullptr) {
        return files;
    }
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), listing) != nullptr) {
        std::string name = line.data();
        if (name.ends_with('\n')) {
            name.pop_back();
        }
        files.push_back(name);
    }
    EXPECT_EQ(pclose(listing), 0) << command;
    return files;
}

// Long names survive inside the nested archive; the bytes are the checkout's.
TEST_F(ReleasePackage, SourcesAreTheTrackedFilesByteForByte) {
    const ZipArchive sources = ReadZip(Data("SOURCE/KWSHIFT/SOURCES.ZIP"));
    ASSERT_EQ(sources.Error, "");
    std::vector<std::string> names;
    for (const ZipEntry& entry : sources.Entries) {
        names.push_back(entry.Name);
        EXPECT_EQ(entry.Error, "") << entry.Name;
        // zip stores what deflate cannot shrink, such as a 20-byte file.
        EXPECT_TRUE(entry.Method == ZipDeflated || entry.Method == ZipStored) << entry.Name;
        EXPECT_TRUE(entry.Data == ReadFile(SourceDir / entry.Name))
            << entry.Name << " differs from the checkout's" << StaleHint;
    }
    const std::vector<std::string> tracked = TrackedFiles();
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(names, tracked) << StaleHint;
}

// A second reader, Info-ZIP's, finds the archive sound too.
TEST_F(ReleasePackage, InfoZipTestsItWithoutError) {
    const std::string command = "unzip -tqq '" + (DosBuild / "KWSHIFT.ZIP").string() + "'";
    EXPECT_EQ(system(command.c_str()), 0) << command;
}

// The floppy: a FAT12 boot sector, root directory and cluster chains, read by hand.
class ReleaseFloppy : public testing::Test {
  protected:
    void SetUp() override {
        const fs::path path = DosBuild / "KWSHIFT.IMG";
        ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the dos preset first";
        Image = ReadFile(path);
        ASSERT_EQ(Image.size(), 1474560u);
    }
    unsigned Word(size_t at) const {
        return static_cast<unsigned char>(Image[at]) |
               static_cast<unsigned>(static_cast<unsigned char>(Image[at + 1])) << 8U;
    }
    unsigned Byte(size_t at) const { return static_cast<unsigned char>(Image[at]); }
    std::string Image;
};

struct BootField {
    const char* Name;
    size_t Offset;
    bool IsWord;
    unsigned Expected;
};

TEST_F(ReleaseFloppy, BootSectorDescribesA144MegabyteDisk) {
    const BootField fields[] = {
        {"bytes per sector", 0x0B, true, 512},
        {"sectors per cluster", 0x0D, false, 1},
        {"reserved sectors", 0x0E, true, 1},
        {"FAT copies", 0x10, false, 2},
        {"root entries", 0x11, true, 224},
        {"total sectors", 0x13, true, 2880},
        {"media byte", 0x15, false, 0xF0},
        {"sectors per FAT", 0x16, true, 9},
        {"sectors per track", 0x18, true, 18},
        {"heads", 0x1A, true, 2},
        {"extended boot signature", 0x26, false, 0x29},
        {"boot signature", 0x1FE, true, 0xAA55},
    };
    for (const BootField& field : fields) {
        EXPECT_EQ(field.IsWord ? Word(field.Offset) : Byte(field.Offset), field.Expected)
            << field.Name;
    }
    EXPECT_EQ(Image.substr(0x2B, 11), "KWSHIFT    ") << "volume label";
    EXPECT_EQ(Image.substr(0x36, 8), "FAT12   ") << "file system type";
}

struct RootFile {
    std::string Name; // 11 bytes, as the directory spells it
    fs::path Original;
    bool Text;
};

TEST_F(ReleaseFloppy, RootHoldsTheLabelProgramGuideSampleAndLicenceOnly) {
    constexpr size_t Sector = 512;
    constexpr unsigned VolumeLabel = 0x08;
    constexpr unsigned LongNamePart = 0x0F;
    const size_t fat = Word(0x0E) * Sector;
    const size_t root = fat + Byte(0x10) * Word(0x16) * Sector;
    const size_t data = root + Word(0x11) * 32;

    const std::vector<RootFile> expected = {
        {"KWSHIFT COM", DosBuild / "KWSHIFT.COM", false},
        {"KWSHIFT TXT", SourceDir / "KWSHIFT.TXT", true},
        {"LAB     CFG", SourceDir / "release/LAB.CFG", true},
        {"LICENSE TXT", SourceDir / "LICENSE", true},
    };
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (size_t entry = root; entry < data && Image[entry] != '\0'; entry += 32) {
        if (Byte(entry) == 0xE5) {
            continue;
        }
        const unsigned attributes = Byte(entry + 11);
        const std::string name = Image.substr(entry, 11);
        if (attributes == LongNamePart) {
            ADD_FAILURE() << "a long-name entry: every name must be 8.3 alone";
            continue;
        }
        if ((attributes & VolumeLabel) != 0) {
            labels.push_back(name);
            continue;
        }
        names.push_back(name);
        // Windows NT's lower-case flags would show the name in lower case.
        EXPECT_EQ(Byte(entry + 12), 0u) << name << ": name case flags";
        // The file's clusters, through the 12-bit FAT.
        std::string content;
        const size_t size = Word(entry + 28) | static_cast<size_t>(Word(entry + 30)) << 16U;
        for (unsigned cluster = Word(entry + 26); cluster >= 2 && cluster < 0xFF0;) {
            content += Image.substr(data + (cluster - 2) * Sector, Sector);
            const unsigned pair = Word(fat + cluster * 3 / 2);
            cluster = (cluster & 1U) != 0 ? pair >> 4U : pair & 0xFFFU;
        }
        ASSERT_GE(content.size(), size) << name << ": its cluster chain ends early";
        content.resize(size);
        for (const RootFile& file : expected) {
            if (file.Name == name) {
                const std::string original = ReadFile(file.Original);
                EXPECT_TRUE(content == (file.Text ? WithCrLf(original) : original))
                    << name << " differs from " << file.Original << StaleHint;
            }
        }
    }
    EXPECT_EQ(labels, std::vector<std::string>{"KWSHIFT    "});
    std::vector<std::string> expectedNames;
    for (const RootFile& file : expected) {
        expectedNames.push_back(file.Name);
    }
    EXPECT_EQ(names, expectedNames);
}

} // namespace
