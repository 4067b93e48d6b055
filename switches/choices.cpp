#include "switches/choices.h"

#include "console/channels.h"

char ChoiceTextArea[ChoiceAreaSize];

namespace {

constexpr uint16_t ChoiceWrapColumn = 58;

// Where the line buffer is full: what it holds is printed, so a name longer
// than the area comes out whole and nothing is written past the area.
char* const ChoiceAreaLast = ChoiceTextArea + ChoiceAreaSize - 1;

void PrintChoiceText(char* end) {
    *end = '\0';
    PrintText(ChoiceTextArea);
}

} // namespace

// One indented line at a time: names, each with its blank, until the line
// reaches the wrap column.
void ShowChoices(const ChoiceList* choice) {
    do {
        PrintNewline();
        PrintText(ErrorIndent);
        char* next = ChoiceTextArea;
        uint16_t column = 0; // counted up to the wrap column only
        for (; choice->Name[0] != '\0' && column < ChoiceWrapColumn; ++choice) {
            const char* name = choice->Name;
            do {
                if (next == ChoiceAreaLast) {
                    PrintChoiceText(next);
                    next = ChoiceTextArea;
                }
                *next++ = *name != '\0' ? *name : ' ';
                if (column < ChoiceWrapColumn) {
                    ++column;
                }
            } while (*name++ != '\0');
        }
        PrintChoiceText(next);
    } while (choice->Name[0] != '\0');
}
