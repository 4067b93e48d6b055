// The choice list display, and the static area it shares with a Choice value.
#pragma once

#include "switches/switch_table.h"

#include <stdint.h>

// One static area serves as the choice line buffer and the Choice value buffer:
// the two are never in use at the same time.
inline constexpr uint16_t ChoiceAreaSize = 256;
extern char ChoiceTextArea[ChoiceAreaSize];

// The names, each followed by a blank, on indented lines on the normal channel.
void ShowChoices(const ChoiceList* choices);
