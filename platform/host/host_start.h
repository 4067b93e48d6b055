// What the host build's main hands to its services before the program runs.
#pragma once

void StartHostServices(int argumentCount, char** arguments);
