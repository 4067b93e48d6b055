#include "switches/choices.h"

#include "console/tests/console_fixture.h"

#include <string.h>

namespace {

using ChoicesTest = ConsoleTest;

// A choice list built at run time; names are kept alive by the object.
class TestChoices {
  public:
    explicit TestChoices(std::vector<std::string> names) : Names(std::move(names)) {
        for (size_t i = 0; i < Names.size(); ++i) {
            Choices.push_back({static_cast<uint16_t>(i), Names[i].c_str()});
        }
        Choices.push_back({0, ""});
    }
    const ChoiceList* List() const { return Choices.data(); }

  private:
    std::vector<std::string> Names;
    std::vector<ChoiceList> Choices;
};

constexpr const char* LineStart = "\r\n       ";

TEST_F(ChoicesTest, ShowChoicesPrintsTheIobaseListOnOneIndentedLine) {
    const TestChoices choices({"320", "340", "360"});
    ShowChoices(choices.List());
    EXPECT_EQ(WritesTo(1), (std::vector<std::string>{"\r\n", "       ", "320 340 360 "}));
    EXPECT_TRUE(WritesTo(2).empty());
}

TEST_F(ChoicesTest, ShowChoicesWrapsOnceTheLineReachesFiftyEightCharacters) {
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i) {
        names.push_back((i < 10 ? "CHOICE0" : "CHOICE") + std::to_string(i));
    }
    const TestChoices choices(names);
    ShowChoices(choices.List());
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        if (i % 7 == 0) {
            expected += LineStart;
        }
        expected += names[static_cast<size_t>(i)] + " ";
    }
    EXPECT_EQ(WrittenTo(1), expected);
    const std::vector<std::string> writes = WritesTo(1);
    ASSERT_EQ(writes.size(), 9u);
    EXPECT_EQ(writes[2].size(), 63u);
    EXPECT_EQ(writes[5].size(), 63u);
    EXPECT_EQ(writes[8].size(), 54u);
}

TEST_F(ChoicesTest, ShowChoicesOfAnEmptyListPrintsOnlyTheLineStart) {
    const TestChoices choices({});
    ShowChoices(choices.List());
    EXPECT_EQ(WritesTo(1), (std::vector<std::string>{"\r\n", "       "}));
}

TEST_F(ChoicesTest, ShowChoicesFollowsTheNormalChannelForTheIndentToo) {
    NormalHandle = 2;
    const TestChoices choices({"A"});
    ShowChoices(choices.List());
    EXPECT_EQ(WrittenTo(2), std::string(LineStart) + "A ");
    EXPECT_EQ(WritesTo(2).size(), 3u);
    EXPECT_TRUE(WrittenTo(1).empty());
}

TEST_F(ChoicesTest, ShowChoicesFitsTheLongestAssumedNameAfterFiftySevenCharacters) {
    // Three names of 18 characters and their blanks make 57; a 197-character
    // name and its blank then fill the line to 255, one short of the area.
    const std::string longest(197, 'L');
    const TestChoices choices(
        {std::string(18, 'A'), std::string(18, 'B'), std::string(18, 'C'), longest, "Z"});
    ShowChoices(choices.List());
    const std::string firstLine = std::string(18, 'A') + " " + std::string(18, 'B') + " " +
                                  std::string(18, 'C') + " " + longest + " ";
    EXPECT_EQ(WritesTo(1),
              (std::vector<std::string>{"\r\n", "       ", firstLine, "\r\n", "       ", "Z "}));
}

TEST_F(ChoicesTest, ShowChoicesWrapsWhereANameEndsTheLineAtFiftyEight) {
    // Two names of 28 characters and their blanks make 58: the third starts a line.
    const std::string first(28, 'A');
    const std::string second(28, 'B');
    const TestChoices choices({first, second, "Z"});
    ShowChoices(choices.List());
    EXPECT_EQ(WrittenTo(1), std::string(LineStart) + first + " " + second + " " + LineStart + "Z ");
}

TEST_F(ChoicesTest, ShowChoicesPrintsAnOverlongNameWholeWithoutOverrunningTheArea) {
    const std::string overlong(600, 'X');
    memset(ChoiceTextArea, 0, sizeof ChoiceTextArea);
    const TestChoices choices({"AB", overlong, "CD", "EF"});
    ShowChoices(choices.List());
    EXPECT_EQ(WrittenTo(1), std::string(LineStart) + "AB " + overlong + " " + LineStart + "CD EF ");
    for (const std::string& write : WritesTo(1)) {
        EXPECT_LT(write.size(), size_t{ChoiceAreaSize});
    }
}

} // namespace
