#include "switches/prompt.h"

#include "console/channels.h"
#include "platform/services.h"
#include "switches/quote.h"

bool LastReplyHidden;
bool ReplyUnread;

namespace {

// On the console one read gives one typed line; DOS keeps at most 128 bytes of it.
constexpr uint16_t LongestReplyRead = 128;

constexpr uint8_t BackspaceKey = 0x08;
constexpr uint8_t EnterKey = 0x0D;

constexpr char MaskText[] = "\x04";
constexpr char EraseText[] = "\b \b";
constexpr const char* BeepText = "\a"; // a literal, kept once: it ends ErrorPrefix

// ?'text' reads one reply from standard input with a single read.
void ReadTypedReply(char* buffer, uint16_t capacity) {
    const uint16_t count = capacity < LongestReplyRead ? capacity : LongestReplyRead;
    uint16_t length = ReadHandle(InputHandle, buffer, count);
    if (length == ReadFailed) {
        ReplyUnread = true;
        length = 0;
    }
    char* end = buffer + length;
    if (end != buffer && end[-1] == '\n') {
        --end;
        if (end != buffer && end[-1] == '\r') {
            --end;
        }
    }
    *end = '\0';
}

// ^'text' reads keys until Enter, showing a mask for each stored key.
void ReadHiddenReply(char* buffer, uint16_t capacity) {
    char* const full = buffer + capacity;
    char* next = buffer; // where the next key goes
    for (;;) {
        const uint8_t key = ReadKeyNoEcho();
        if (key == EnterKey) {
            PrintNewline();
            break;
        }
        if (key == BackspaceKey) {
            if (next != buffer) {
                --next;
                WriteText(EraseText);
            }
            continue;
        }
        // A full reply takes no more keys: each beeps, and only BS and Enter still act.
        if (next == full) {
            WriteText(BeepText);
            continue;
        }
        *next++ = static_cast<char>(key);
        WriteText(MaskText);
    }
    *next = '\0';
}

} // namespace

bool AnswerPrompt(char* buffer, uint16_t capacity) {
    const char kind = buffer[0];
    if (kind != '?' && kind != '^') {
        return false;
    }
    if (!IsQuote(buffer[1])) {
        return false; // a bare ? is the help switch
    }
    ShowPromptText(buffer + 1);
    LastReplyHidden = kind == '^';
    if (LastReplyHidden) {
        ReadHiddenReply(buffer, capacity);
    } else {
        ReadTypedReply(buffer, capacity);
    }
    return true;
}

void ShowPromptText(const char* text) {
    const char quote = text[0];
    for (const char* position = text + 1; *position != '\0' && *position != quote; ++position) {
        const char character[] = {*position, '\0'};
        WriteText(character);
    }
}
