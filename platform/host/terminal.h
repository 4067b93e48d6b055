// Key input from a terminal on descriptor 0: echo and line editing are off
// only while one key is read, and a signal that ends the program puts the
// terminal back first.
#pragma once

#include <stdint.h>

enum class KeyReadResult {
    NotTerminal, // descriptor 0 is not a terminal; nothing was read
    Key,
    Ended, // end of input or a read error
};

// Reads exactly one byte from descriptor 0 with echo and canonical mode off,
// and restores the terminal before it returns. The terminal's erase key comes
// as BS and Enter as CR, as the DOS keyboard gives them.
KeyReadResult ReadTerminalKey(uint8_t& key);
