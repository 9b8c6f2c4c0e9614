// Handing the call or the console to an external program and waiting for it.
#pragma once

#include <string>

#include "platform/programs/external_program.h"

namespace bbs {

// Runs a program that talks to the caller itself (DSZ, DOOR1) and waits
// for it; in a local session, where the sysop is the caller, on the local
// terminal. A caller who hung up meanwhile ends the call as every lost
// carrier does. `searchCurrentDirectory`: whether the current directory
// may hold the program (never the upload directory, whose files come from
// callers). Tells how the program ended.
platform::ProgramEnd RunForCaller(const std::string& commandLine, bool searchCurrentDirectory = true);
// Runs a program on the local terminal (DROPDOS) and waits for it; nothing
// of it reaches the caller, who waits.
platform::ProgramEnd RunAtConsole(const std::string& commandLine, bool searchCurrentDirectory = true);

}  // namespace bbs
