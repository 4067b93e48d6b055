// The two ways every row runs: on the host binary and in DOSBox. A row file
// instantiates its table for both:
//   INSTANTIATE_E2E_ROWS(Spine, SpineRows);
#pragma once

#include "tests/e2e/e2e_case.h"

#include <gtest/gtest.h>

class HostRun : public testing::TestWithParam<E2eCase> {};
class DosboxRun : public testing::TestWithParam<E2eCase> {};

// Rows show by name in test listings.
inline void PrintTo(const E2eCase& row, std::ostream* out) { *out << row.Name; }

inline std::string RowTestName(const testing::TestParamInfo<E2eCase>& info) {
    return info.param.Name;
}

#define INSTANTIATE_E2E_ROWS(prefix, rows)                                                         \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowTestName);               \
    INSTANTIATE_TEST_SUITE_P(prefix, DosboxRun, testing::ValuesIn(rows), RowTestName)

// Rows that DOS cannot express (closed or failing handles, say) run on the host alone.
#define INSTANTIATE_HOST_E2E_ROWS(prefix, rows)                                                    \
    INSTANTIATE_TEST_SUITE_P(prefix, HostRun, testing::ValuesIn(rows), RowTestName)

// Output, error, exit code and port writes as the row expects them.
void ExpectRowResult(const E2eCase& row, const E2eResult& result);

// CR LF text from lines: "a", "b" -> "a\r\nb\r\n".
std::string CrLf(std::initializer_list<const char*> lines);

// The bytes the program prints before anything else. Inline, so that it is
// made before the row tables of any file that includes this header use it.
inline const std::string BannerText =
    "\r\nKWSHIFT Utility V1.01 - Kelpwire adapter IOBASE relocation\r\n";

// The relocation report for a base such as "0340".
std::string RelocationText(const char* base);

// What /? prints after the banner.
inline const std::string HelpText =
    "\r\n" + CrLf({"Valid command line switches:", "    IOBASE= One of the following choices:",
                   "       320 340 360 ", "    HELP", "    ?", "    @ Range 0 to 1000 byte file "});

inline const std::vector<std::string> MoveTo340 = {"OUT 0300 E1", "OUT 0309 0A", "OUT 0340 21"};
