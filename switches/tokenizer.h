// Splits command text into arguments.
//
// Grammar of one argument, as NextArgument reads it:
//   separators  00h-20h and the switch character, skipped before an argument
//   comment     ';' to the next CR or LF, skipped like a separator
//   argument    characters up to a separator or switch character, uppercased;
//               a comma ends it and is consumed; "..." or '...' keeps its
//               contents as typed, blanks and commas included
//   prompt      ?'text' or ^'text' is replaced by the user's reply
// Worked example: « /io:340» gives «IO:340»; the next call gives «».
#pragma once

#include <stdint.h>

// When off, no argument is offered to the prompt handler.
extern bool PromptsEnabled;

// Copies the next argument of the NUL-terminated text at position into buffer,
// which holds capacity characters and a NUL. Returns the position after what
// was consumed. An empty argument means the end of the arguments.
const char* NextArgument(const char* position, char* buffer, uint16_t capacity);

// Uppercases a NUL-terminated text in place through UppercaseChar.
void UppercaseText(char* text);
