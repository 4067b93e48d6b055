#include "switches/prompt.h"

// No argument is a prompt until the prompt handler is built.
bool AnswerPrompt(char*, uint16_t) { return false; }

void ShowPromptText(const char*) {}
