// The board's waits: one place where the line and the keyboard are waited
// on, the line is serviced once per wake-up, and the clock is read.
#pragma once

#include <chrono>
#include <span>

namespace platform {

class Line;
class Console;

// Waits one poll (or `milliseconds`, when above 0) by the clock, servicing
// the line at each wake-up; ends at once when the line has received bytes
// for the board or the keyboard has input. Either may be null.
void WaitOnePoll(Line* line, Console* console, int milliseconds = 0);

// The same until `end`, ending also when one of `watched` is readable
// (a watched file changed, a stop was requested): the wait of a board that
// sleeps until something happens.
void WaitUntil(Line* line, Console* console, std::chrono::steady_clock::time_point end,
               std::span<const int> watched);

// Services the line until every byte written has left it or the carrier
// is gone.
void WaitForTransmitter(Line& line);

// Keeps the line serviced for `duration` (while the board itself waits on
// something else, such as a program on the console).
void ServiceLineFor(Line& line, std::chrono::milliseconds duration);

}  // namespace platform
