// Runs a row on build/host/kwshift; linked into the host rows' executable only.
#pragma once

#include "tests/e2e/e2e_case.h"

#include <string>

E2eResult RunOnHost(const E2eCase& row);
// The same with another build of the host program.
E2eResult RunOnHostWith(const E2eCase& row, const std::string& program);
// Why this host cannot run the row as meant (chmod 000 does not stop root
// reading, say); empty when it can.
std::string HostSkipReason(const E2eCase& row);
