// lrzsz on pipes that the driver relays to the caller's terminal. On a
// pseudo-terminal lrzsz would lose its last bytes: at its end it flushes
// the terminal, and a pseudo-terminal's drain does not wait until the
// other side has read them. On a pipe the flush is a no-op, and whatever
// lrzsz wrote goes out before the driver ends. The relay reads lrzsz's
// many small writes in one go and hands them on as one, which keeps the
// board's relay behind it fast.
#pragma once

#include <string>
#include <vector>

namespace dsz {

// Runs `program` (lrzsz's words; the first found along PATH) with the
// caller on standard input and output; returns its exit status. A hang-up
// (SIGHUP, or the caller's side closing) is passed on to lrzsz, and the
// relay waits for it to end.
int RunRelayed(const std::vector<std::string>& program);

}  // namespace dsz
