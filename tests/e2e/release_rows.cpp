// The release run where a DOS user runs it: KWSHIFT.COM from the floppy image
// as A:, and from the package unzipped into a FreeDOS-style tree, C:\FDOS
// (DOSBox's own DOS: no FreeDOS, nor its package tools, runs here).
#include "tests/e2e/dosbox_runner.h"
#include "tests/e2e/e2e_test.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <tuple>

namespace {

namespace fs = std::filesystem;

const fs::path DosBuild = fs::path(KWSHIFT_COM_PATH).parent_path();

enum class Place { Floppy, FreeDosInstall };

void PrintTo(Place place, std::ostream* out) {
    *out << (place == Place::Floppy ? "Floppy" : "FreeDos");
}

const E2eCase ReleaseRows[] = {
    {.Name = "HelpSlashQuestion", .Tail = " /?", .ExpectedOutput = BannerText + HelpText},
    {.Name = "MovesTo340",
     .Tail = " /IOBASE=340",
     .ExpectedOutput = BannerText + RelocationText("0340"),
     .ExpectedPorts = MoveTo340},
};

// The package unzipped by Info-ZIP, as its folders lie under %DOSDIR% once
// FreeDOS's package tools have installed it.
fs::path UnzipIntoFreeDosInstall() {
    std::string pattern = (fs::temp_directory_path() / "kwshift-freedos-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    const fs::path package = DosBuild / "KWSHIFT.ZIP";
    const std::string command =
        "unzip -qq '" + package.string() + "' -d '" + (fs::path(pattern) / "FDOS").string() + "'";
    EXPECT_EQ(system(command.c_str()), 0) << command;
    return pattern;
}

// Where the guide's sample indirect file lies in each place.
std::string SampleIndirectFile(Place place) {
    return place == Place::Floppy ? "A:\\LAB.CFG" : "C:\\FDOS\\DOC\\KWSHIFT\\LAB.CFG";
}

// The guide's sample LAB.CFG, read where the release puts it: 0340h.
E2eCase SampleRow(Place place) {
    return {.Name = "SampleIndirectFile",
            .Tail = " /@" + SampleIndirectFile(place),
            .ExpectedOutput = BannerText + RelocationText("0340"),
            .ExpectedPorts = MoveTo340};
}

E2eResult RunFromRelease(Place place, const E2eCase& row) {
    DosboxOptions options;
    options.ProgramPath = ""; // no C:\KWSHIFT.COM to fall back on
    fs::path install;
    if (place == Place::Floppy) {
        options.FloppyImage = (DosBuild / "KWSHIFT.IMG").string();
        options.ProgramCommand = "A:\\KWSHIFT.COM";
    } else {
        install = UnzipIntoFreeDosInstall();
        if (install.empty()) {
            return {.HarnessError = "the package could not be unzipped"};
        }
        options.DriveCContents = install.string();
        options.ProgramCommand = "C:\\FDOS\\BIN\\KWSHIFT.COM";
    }
    const E2eResult result = RunInDosboxWith(row, options);
    if (!install.empty()) {
        fs::remove_all(install);
    }
    return result;
}

class DosRunFromRelease : public testing::TestWithParam<std::tuple<Place, E2eCase>> {};

TEST_P(DosRunFromRelease, MatchesTheOtherRows) {
    const auto& [place, row] = GetParam();
    ExpectRowResult(row, RunFromRelease(place, row));
}

class DosReleaseSample : public testing::TestWithParam<Place> {};

TEST_P(DosReleaseSample, MovesTheAdapterTo340) {
    const E2eCase row = SampleRow(GetParam());
    ExpectRowResult(row, RunFromRelease(GetParam(), row));
}

std::string PlaceAndRowName(const testing::TestParamInfo<std::tuple<Place, E2eCase>>& row) {
    const Place place = std::get<0>(row.param);
    return std::string(place == Place::Floppy ? "Floppy_" : "FreeDos_") +
           std::get<1>(row.param).Name;
}

INSTANTIATE_TEST_SUITE_P(Release, DosRunFromRelease,
                         testing::Combine(testing::Values(Place::Floppy, Place::FreeDosInstall),
                                          testing::ValuesIn(ReleaseRows)),
                         PlaceAndRowName);

INSTANTIATE_TEST_SUITE_P(Release, DosReleaseSample,
                         testing::Values(Place::Floppy, Place::FreeDosInstall),
                         [](const testing::TestParamInfo<Place>& place) {
                             return std::string(place.param == Place::Floppy ? "Floppy"
                                                                             : "FreeDos");
                         });

} // namespace
