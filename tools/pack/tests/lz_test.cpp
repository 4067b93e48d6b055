#include "tools/pack/lz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Unpacked apart from the stream, in memory that holds just the result.
std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> memory(stream);
    memory.resize(stream.size() + size);
    const long written = UnpackInPlace(memory, 0, stream.size());
    if (written < 0) {
        return {};
    }
    return {memory.begin() + static_cast<long>(stream.size()),
            memory.begin() + static_cast<long>(stream.size()) + written};
}

std::vector<uint8_t> Pseudorandom(size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t state = 1;
    for (uint8_t& byte : data) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return data;
}

// What startup.asm reads, to the bit: literals, a match that overlaps what it
// makes, the end word, the flags lowest bit first.
TEST(Pack, WritesTheFormTheStubReads) {
    EXPECT_EQ(Pack(Bytes("ABABABAB")), Bytes(std::string("\x0C"
                                                         "AB\x24\x00\x00\x00",
                                                         7)));
    EXPECT_EQ(Pack({}), Bytes(std::string("\x01\x00\x00", 3)));
}

TEST(Pack, TakesATwoByteMatchOnlyWhereItSavesABit) {
    // A literal and a match (26 bits) beat three literals (27)...
    EXPECT_EQ(Pack(Bytes("AAA")), Bytes(std::string("\x06"
                                                    "A\x10\x00\x00\x00",
                                                    6)));
    EXPECT_EQ(Pack(Bytes("ABAB")), Bytes(std::string("\x0C"
                                                     "AB\x20\x00\x00\x00",
                                                     7)));
    // ...and nothing beats a byte that has not been seen.
    EXPECT_EQ(Pack(Bytes("AB")), Bytes(std::string("\x04"
                                                   "AB\x00\x00",
                                                   5)));
}

struct RoundTripRow {
    const char* Name;
    std::vector<uint8_t> Data;
};

class PackRoundTrip : public testing::TestWithParam<RoundTripRow> {};

TEST_P(PackRoundTrip, UnpacksToTheSameBytes) {
    const std::vector<uint8_t>& data = GetParam().Data;
    EXPECT_EQ(Unpacked(Pack(data), data.size()), data);
}

std::vector<uint8_t> RepeatedAtTheLongestDistance() {
    std::vector<uint8_t> data = Pseudorandom(LongestDistance);
    data.insert(data.end(), data.begin(), data.begin() + 40);
    return data;
}

std::vector<uint8_t> RepeatedJustBeyondIt() {
    std::vector<uint8_t> data = Pseudorandom(LongestDistance + 1);
    data.insert(data.end(), data.begin(), data.begin() + 40);
    return data;
}

INSTANTIATE_TEST_SUITE_P(
    Data, PackRoundTrip,
    testing::Values(RoundTripRow{"OneByte", Bytes("x")},
                    RoundTripRow{"EightLiteralsFillAGroup", Bytes("abcdefgh")},
                    RoundTripRow{"NineStartASecondGroup", Bytes("abcdefghi")},
                    RoundTripRow{"LongRunOfOneByte", std::vector<uint8_t>(300, 0x66)},
                    RoundTripRow{"Incompressible", Pseudorandom(5000)},
                    RoundTripRow{"RepeatAtTheLongestDistance", RepeatedAtTheLongestDistance()},
                    RoundTripRow{"RepeatBeyondTheLongestDistance", RepeatedJustBeyondIt()}),
    [](const testing::TestParamInfo<RoundTripRow>& row) { return row.param.Name; });

TEST(Pack, ReachesBackTheLongestDistanceAndNoFurther) {
    const std::vector<uint8_t> near = RepeatedAtTheLongestDistance();
    const std::vector<uint8_t> far = RepeatedJustBeyondIt();
    // The 40 repeated bytes: three matches near, 40 literals far.
    EXPECT_LT(Pack(near).size(), Pack(Pseudorandom(LongestDistance)).size() + 10);
    EXPECT_GT(Pack(far).size(), Pack(Pseudorandom(LongestDistance + 1)).size() + 40);
}

// In place the stream must stay ahead of what it writes: placed where the
// first bytes are written it overwrites itself, and the result differs.
TEST(UnpackInPlace, NeedsTheStreamAheadOfWhatItWrites) {
    std::vector<uint8_t> data;
    const std::vector<uint8_t> pattern = Pseudorandom(100);
    for (int copy = 0; copy < 20; ++copy) {
        data.insert(data.end(), pattern.begin(), pattern.end());
    }
    const std::vector<uint8_t> stream = Pack(data);
    for (const size_t gap : {size_t{0}, data.size()}) {
        std::vector<uint8_t> memory(data.size() + stream.size(), 0);
        std::copy(stream.begin(), stream.end(), memory.begin() + static_cast<long>(gap));
        UnpackInPlace(memory, gap, 0);
        EXPECT_EQ(std::equal(data.begin(), data.end(), memory.begin()), gap == data.size())
            << "stream at " << gap;
    }
}

TEST(UnpackInPlace, RefusesAStreamThatReachesOutside) {
    // A match reaching back before the first byte written.
    std::vector<uint8_t> before = Bytes(std::string("\x02"
                                                    "A\x20\x00",
                                                    4));
    before.resize(16);
    EXPECT_EQ(UnpackInPlace(before, 0, 8), -1);
    // A stream with no end that runs to the end of memory.
    std::vector<uint8_t> endless(16, 0);
    EXPECT_EQ(UnpackInPlace(endless, 0, 8), -1);
}

} // namespace
