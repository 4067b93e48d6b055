// The packed form of KWSHIFT.COM's image, which startup.asm unpacks.
//
// A stream of groups: a flags byte, then up to eight items, the lowest flag
// bit first. Flag 0: one byte, copied as it is. Flag 1: a little-endian word
// whose bits 4-15 give a distance back into what is unpacked so far and bits
// 0-3 a length less 2; a distance of 0 ends the stream. The unpacker copies
// byte by byte, so a match may overlap the bytes it makes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>
#include <vector>

constexpr size_t LongestDistance = 0xFFF;
constexpr size_t ShortestMatch = 2;
constexpr size_t LongestMatch = ShortestMatch + 0xF;

// The smallest stream for `data` (every choice of items weighed), end included.
std::vector<uint8_t> Pack(std::span<const uint8_t> data);

// Unpacks as startup.asm does, inside `memory`: the stream is read from `from`
// on, the bytes are written from `to` on, and both may overlap. Returns the
// number of bytes written, or -1 when the stream reads or writes past
// `memory`, or reaches back before `to`.
long UnpackInPlace(std::span<uint8_t> memory, size_t from, size_t to);
