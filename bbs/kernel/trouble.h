// A board that cannot serve: its data directory cannot be written (a full
// disk, a read-only file system, no access). It says once what is wrong
// and what to do, keeps the line busy (callers hear BUSY), and tries again
// with a growing pause until the cause is gone; "+" at the console and a
// stop from outside end it meanwhile. Its trouble goes to the console and
// the error output, never into ACTIVITY.LOG.
#pragma once

#include "platform/core/files.h"

namespace bbs {

// The board's exit statuses when it cannot start at all. The service
// manager starts it again after a pause when its line cannot be opened (the
// port is held by another program, the device is missing) and when another
// live board holds its data directory; it leaves it down when the line
// setting can never work (KORVO_COM1 or KORVO_COM2 malformed, a port other
// than COM1/COM2), until the sysop mends it.
inline constexpr int kLineUnavailableStatus = 75;
inline constexpr int kSiteHeldStatus = 69;
inline constexpr int kLineSettingStatus = 78;

// Waits and restarts; never returns.
[[noreturn]] void CannotServe(const platform::FileError& failure);
// While waiting for a call, now and then: a data directory that can no
// longer be written takes the line off hook before a call is answered that
// could not be served, and the board waits as above.
void WatchDataDirectory();
// Seconds until the next of those looks is due (0: now).
int SecondsToDataLook();
// At a start that got through: tells that the board serves again, when a
// run before it could not.
void ServingAgain();

}  // namespace bbs
