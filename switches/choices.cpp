#include "switches/choices.h"

#include "console/channels.h"

char ChoiceTextArea[ChoiceAreaSize];

namespace {

constexpr uint16_t ChoiceWrapColumn = 58;

// Names longer than the area allows are printed in pieces: the line comes out
// as if the buffer were unbounded, and nothing is written past the area.
struct ChoiceLine {
    uint16_t Used;   // characters in ChoiceTextArea
    uint16_t Length; // characters in the whole line, names and blanks only
};

void FlushChoiceText(ChoiceLine& line) {
    ChoiceTextArea[line.Used] = '\0';
    PrintText(ChoiceTextArea);
    line.Used = 0;
}

void AppendChoiceChar(ChoiceLine& line, char character) {
    if (line.Used == ChoiceAreaSize - 1) {
        FlushChoiceText(line);
    }
    ChoiceTextArea[line.Used++] = character;
    if (line.Length < ChoiceWrapColumn) {
        ++line.Length;
    }
}

void AppendChoiceName(ChoiceLine& line, const char* name) {
    for (; *name != '\0'; ++name) {
        AppendChoiceChar(line, *name);
    }
    AppendChoiceChar(line, ' ');
}

// One indented line of names; returns the first choice not shown on it.
const ChoiceList* ShowChoiceLine(const ChoiceList* choice) {
    PrintNewline();
    PrintText(ErrorIndent);
    ChoiceLine line{0, 0};
    while (choice->Name[0] != '\0' && line.Length < ChoiceWrapColumn) {
        AppendChoiceName(line, choice->Name);
        ++choice;
    }
    FlushChoiceText(line);
    return choice;
}

} // namespace

void ShowChoices(const ChoiceList* choices) {
    const ChoiceList* choice = choices;
    do {
        choice = ShowChoiceLine(choice);
    } while (choice->Name[0] != '\0');
}
