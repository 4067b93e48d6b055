#include "app/switch_stage.h"

char IndirectArea[IndirectCapacity + 1];

// The command line is not read yet: the defaults stand.
void RunSwitchStage() {}
