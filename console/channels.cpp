#include "console/channels.h"

#include "platform/services.h"

// The channels are configuration held in data: [[gnu::used]] keeps them real
// words even where the whole program is optimised at once and nothing here
// stores another value in them.
[[gnu::used]] uint16_t InputHandle = 0;
[[gnu::used]] uint16_t NormalHandle = 1;
[[gnu::used]] uint16_t ErrorHandle = 2;
[[gnu::used]] uint16_t CurrentChannel = 1;

// Texts as literals, not arrays: the link keeps a literal that ends another
// one (as "\r\n" ends the banner) only once.
const char* const Newline = "\r\n";
const char* const ErrorPrefix = "\r\nERROR: \a";
const char* const ErrorIndent = "       ";

void WriteText(const char* text) {
    const char* end = text;
    while (*end != '\0') {
        ++end;
    }
    if (end == text) {
        return;
    }
    if (CurrentChannel == TeletypeChannel) {
        for (; text != end; ++text) {
            TeletypeChar(*text);
        }
        return;
    }
    WriteHandle(CurrentChannel, text, static_cast<uint16_t>(end - text));
}

void PrintText(const char* text) {
    CurrentChannel = NormalHandle;
    WriteText(text);
}

void PrintErrorText(const char* text) {
    CurrentChannel = ErrorHandle;
    WriteText(text);
}

void PrintNewline() { PrintText(Newline); }

void PrintErrorPrefix() { PrintErrorText(ErrorPrefix); }

void PrintErrorIndent() { PrintErrorText(ErrorIndent); }

void ReportErrorText(const char* text) {
    PrintErrorPrefix();
    PrintErrorText(text);
}
