// Output channels and the print primitives. A channel is a DOS handle, or
// TeletypeChannel for characters sent to the screen through the BIOS.
#pragma once

#include <stdint.h>

inline constexpr uint16_t TeletypeChannel = 0xFFFF;

extern uint16_t InputHandle;    // read by the '?' prompt
extern uint16_t NormalHandle;   // ordinary output; the switch parse redirects it
extern uint16_t ErrorHandle;    // error output
extern uint16_t CurrentChannel; // picked by the last primitive; WriteText writes here

extern const char* const Newline;     // CR LF
extern const char* const ErrorPrefix; // CR LF "ERROR: " BEL
extern const char* const ErrorIndent; // as wide as "ERROR: "

void WriteText(const char* text);
void PrintText(const char* text);
void PrintErrorText(const char* text);
void PrintNewline();
void PrintErrorPrefix();
void PrintErrorIndent();
void ReportErrorText(const char* text);
