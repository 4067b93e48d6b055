#include "tools/pack/lz.h"

#include <algorithm>

namespace {

constexpr size_t LiteralBits = 9;
constexpr size_t MatchBits = 17;

struct Match {
    size_t Length = 0;
    size_t Distance = 0;
};

// The nearest earlier start for each length of match at `at`: index n holds
// the smallest distance of a match at least n bytes long.
std::vector<size_t> NearestMatches(std::span<const uint8_t> data, size_t at) {
    std::vector<size_t> nearest(LongestMatch + 1, 0);
    const size_t limit = std::min(LongestMatch, data.size() - at);
    const size_t first = at > LongestDistance ? at - LongestDistance : 0;
    for (size_t start = at; start-- > first;) {
        size_t length = 0;
        while (length < limit && data[start + length] == data[at + length]) {
            ++length;
        }
        for (size_t n = ShortestMatch; n <= length; ++n) {
            if (nearest[n] == 0) {
                nearest[n] = at - start;
            }
        }
    }
    return nearest;
}

// The cheapest item at each position, chosen from the end backwards: the
// stream's size is the sum of its items' bits, the flag bit included.
std::vector<Match> CheapestItems(std::span<const uint8_t> data) {
    const size_t size = data.size();
    std::vector<size_t> cost(size + 1, 0);
    std::vector<Match> choice(size);
    for (size_t at = size; at-- > 0;) {
        cost[at] = LiteralBits + cost[at + 1];
        const std::vector<size_t> nearest = NearestMatches(data, at);
        for (size_t length = ShortestMatch; length <= LongestMatch; ++length) {
            if (nearest[length] != 0 && MatchBits + cost[at + length] < cost[at]) {
                cost[at] = MatchBits + cost[at + length];
                choice[at] = {length, nearest[length]};
            }
        }
    }
    return choice;
}

class StreamWriter {
  public:
    void Literal(uint8_t byte) {
        Flag(false);
        Stream.push_back(byte);
    }
    void Match(size_t distance, size_t length) {
        Flag(true);
        const size_t word = distance << 4 | (length - ShortestMatch);
        Stream.push_back(static_cast<uint8_t>(word));
        Stream.push_back(static_cast<uint8_t>(word >> 8));
    }
    std::vector<uint8_t> Stream;

  private:
    void Flag(bool set) {
        if (FlagCount % 8 == 0) {
            FlagsAt = Stream.size();
            Stream.push_back(0);
        }
        if (set) {
            Stream[FlagsAt] = static_cast<uint8_t>(Stream[FlagsAt] | 1u << FlagCount % 8);
        }
        ++FlagCount;
    }
    size_t FlagsAt = 0;
    size_t FlagCount = 0;
};

} // namespace

std::vector<uint8_t> Pack(std::span<const uint8_t> data) {
    const std::vector<Match> choice = CheapestItems(data);
    StreamWriter writer;
    for (size_t at = 0; at < data.size();) {
        if (choice[at].Length == 0) {
            writer.Literal(data[at]);
            ++at;
        } else {
            writer.Match(choice[at].Distance, choice[at].Length);
            at += choice[at].Length;
        }
    }
    writer.Match(0, ShortestMatch);
    return writer.Stream;
}

long UnpackInPlace(std::span<uint8_t> memory, size_t from, size_t to) {
    size_t in = from;
    size_t out = to;
    unsigned flags = 0; // with a marker bit above those not yet used
    for (;;) {
        if (flags <= 1) {
            if (in >= memory.size()) {
                return -1;
            }
            flags = 0x100u | memory[in++];
        }
        const bool isMatch = (flags & 1) != 0;
        flags >>= 1;
        if (!isMatch) {
            if (in >= memory.size() || out >= memory.size()) {
                return -1;
            }
            memory[out++] = memory[in++];
            continue;
        }
        if (in + 2 > memory.size()) {
            return -1;
        }
        const size_t word = memory[in] | static_cast<size_t>(memory[in + 1]) << 8;
        in += 2;
        const size_t distance = word >> 4;
        if (distance == 0) {
            return static_cast<long>(out - to);
        }
        const size_t length = (word & 0xF) + ShortestMatch;
        if (distance > out - to || out + length > memory.size()) {
            return -1;
        }
        for (size_t n = 0; n < length; ++n, ++out) {
            memory[out] = memory[out - distance];
        }
    }
}
