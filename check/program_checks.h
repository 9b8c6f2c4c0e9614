// Checks that the programs the board starts can be found.
#pragma once

#include "check/findings.h"

namespace check {

// DSZ, DOOR1 and DROPDOS, and sz and rz of lrzsz that the DSZ stand-in
// runs: each found as the board finds its programs, an executable file on
// the PATH or in the current directory, its name matched ignoring case.
void CheckExternalPrograms(Findings& findings);

}  // namespace check
