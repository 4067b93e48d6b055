// UppercaseChar over the fake DOS's services: which one it takes, how a
// missing one falls through to the next, and that it chooses once a run.
#include "platform/fake/fake_platform.h"
#include "platform/services.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr FarAddress Dos3CaseMap = 0x00701234;

struct UppercaseRow {
    const char* Name;
    bool CountryRules;
    FarAddress CaseMap;
    bool Multiplex;
    std::string Text;
    std::string Expected;
    std::vector<std::string> Calls;
};

void PrintTo(const UppercaseRow& row, std::ostream* out) { *out << row.Name; }

class UppercaseWayTest : public testing::TestWithParam<UppercaseRow> {
  protected:
    void SetUp() override { ResetFake(); }
};

TEST_P(UppercaseWayTest, TakesTheFirstServiceThereAndChoosesOnce) {
    const UppercaseRow& row = GetParam();
    Fake().CountryRules = row.CountryRules;
    Fake().CaseMap = row.CaseMap;
    Fake().Multiplex = row.Multiplex;
    Fake().UppercaseMap = {{'\x84', '\x8E'}, {'\x94', '\x99'}};
    std::string uppercased;
    for (const char character : row.Text) {
        uppercased += UppercaseChar(character);
    }
    EXPECT_EQ(uppercased, row.Expected);
    EXPECT_EQ(Fake().UppercaseCalls, row.Calls);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UppercaseWayTest,
    testing::Values(
        UppercaseRow{.Name = "CountryRulesBeforeAllElse",
                     .CountryRules = true,
                     .CaseMap = Dos3CaseMap,
                     .Multiplex = true,
                     .Text = "a1\x84",
                     .Expected = "A1\x8E",
                     .Calls = {"6520 61", "6520 61", "6520 31", "6520 84"}},
        // 38h is asked once; the routine gets only what is 80h or above.
        UppercaseRow{.Name = "CaseMapWhereCountryRulesFail",
                     .CountryRules = false,
                     .CaseMap = Dos3CaseMap,
                     .Multiplex = true,
                     .Text = "a1\x84\x94",
                     .Expected = "A1\x8E\x99",
                     .Calls = {"6520 61", "3800", "CALL 0070:1234 84", "CALL 0070:1234 94"}},
        UppercaseRow{.Name = "CaseMapFrom80h",
                     .CountryRules = false,
                     .CaseMap = Dos3CaseMap,
                     .Multiplex = false,
                     .Text = "z\x7F\x80\xFF",
                     .Expected = "Z\x7F\x80\xFF",
                     .Calls = {"6520 61", "3800", "CALL 0070:1234 80", "CALL 0070:1234 FF"}},
        UppercaseRow{.Name = "MultiplexWhereNoCaseMap",
                     .CountryRules = false,
                     .CaseMap = 0,
                     .Multiplex = true,
                     .Text = "a1\x84",
                     .Expected = "A1\x8E",
                     .Calls = {"6520 61", "3800", "1213 61", "1213 61", "1213 31", "1213 84"}},
        // Segment 0 holds the interrupt table, never a routine.
        UppercaseRow{.Name = "MultiplexWhereTheCaseMapIsInSegment0",
                     .CountryRules = false,
                     .CaseMap = 0x00001234,
                     .Multiplex = true,
                     .Text = "a\x84",
                     .Expected = "A\x8E",
                     .Calls = {"6520 61", "3800", "1213 61", "1213 61", "1213 84"}},
        UppercaseRow{.Name = "AsciiWhereNoServiceIsThere",
                     .CountryRules = false,
                     .CaseMap = 0,
                     .Multiplex = false,
                     .Text = "a1z\x84",
                     .Expected = "A1Z\x84",
                     .Calls = {"6520 61", "3800", "1213 61"}}),
    [](const testing::TestParamInfo<UppercaseRow>& row) { return row.param.Name; });

} // namespace
