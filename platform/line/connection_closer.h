// Ends connections gently in the background: the bytes still owed to the
// caller are sent, our side is shut, and the descriptor is closed once the
// caller has closed too (or after a few seconds). Closing at once with
// unread input would reset the connection and lose the last words ("BUSY",
// "NO CARRIER") on the way.
#pragma once

#include <chrono>
#include <string>

#include "platform/core/unique_fd.h"

namespace platform {

void CloseConnectionGently(UniqueFd connection, std::string owed);
class WaitSet;

// How many are closing now.
std::size_t ClosingConnections();
// Adds the closing connections' descriptors and give-up times.
void WatchClosingConnections(WaitSet& waits);
// Moves every closing connection on without waiting.
void ServiceClosingConnections();
// Waits (at most `limit`) until every closing connection is closed; the
// rest are closed then.
void FinishClosingConnections(std::chrono::milliseconds limit);

}  // namespace platform
