// While the console's screen is up in a terminal, whatever the board or a
// program it starts writes to the error output would land in the middle of
// that screen, where curses never knows to draw over it. When the error
// output is that same terminal it is held aside instead (in memory, across
// the board's own restarts) and written to the terminal once the screen is
// gone: at the end of the program, or before a program gets the terminal.
#pragma once

namespace platform {

// Once the screen is up.
void HoldErrorOutput();
// Once the screen is closed: what was held goes to the terminal, and so
// does everything after it.
void ReleaseErrorOutput();

}  // namespace platform
