// What a PC shows for each byte, for output that goes to a Linux terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The longest UTF-8 form of a glyph of code page 437.
inline constexpr size_t LongestGlyph = 3;

// Puts the glyph of byte, as UTF-8, at out; returns how many bytes it took.
// CR, LF, BS, BEL and TAB stay themselves: the terminal acts on them as the
// PC screen does.
size_t GlyphAsUtf8(uint8_t byte, char* out);
