// The sysop's shell: DROPDOS on the local terminal.
#pragma once

namespace bbs {

// Runs DROPDOS on the local terminal and waits for it; the caller waits.
void DropToDos();

}  // namespace bbs
