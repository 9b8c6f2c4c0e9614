/*
 * Starts the sysop's shell through the runner for console programs.
 */
#include "bbs/menus/drop_to_dos.h"

#include "bbs/files/programs.h"

namespace bbs {

void DropToDos() { RunAtConsole("DROPDOS"); }

}  // namespace bbs
