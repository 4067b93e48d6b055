// Arguments typed in while the parse runs: ?'text' reads a reply from standard
// input, ^'text' reads keys without echo and shows a mask for each.
#pragma once

#include <stdint.h>

// Whether the last prompt answered was a hidden one, so that an error report
// can name the argument as written instead of showing the keys.
extern bool LastReplyHidden;

// Set when the read of a typed reply failed; the reply is then empty. The
// parse clears it as it starts and stops where it is set.
extern bool ReplyUnread;

// Returns true when buffer held a prompt; buffer then holds the reply.
// Returns false, with buffer untouched, for any other argument.
bool AnswerPrompt(char* buffer, uint16_t capacity);

// Writes the text after an opening quote, up to the same quote or the end,
// one character at a time on the current channel.
void ShowPromptText(const char* text);
