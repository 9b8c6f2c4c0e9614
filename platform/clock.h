// Clock, calendar, waits, polls and the random generator.
#pragma once

#include <string>

namespace platform {

class Line;
class Console;

// Local time of day "HH:MM:SS" and date "MM-DD-YYYY".
std::string TimeText();
std::string DateText();
// Date in the short form "MM-DD-YY" (file directory lines).
std::string ShortDateText();

void SleepSeconds(int seconds);
void SleepMilliseconds(int ms);

// Length of one poll in milliseconds: KORVO_POLL_MS (at least 1), 12 when
// it is unset or not a number.
int PollMilliseconds();
// Waits up to one poll for input on the line or the keyboard; returns at
// once when either has input. Either may be null. Lets the line do its
// background work (Line::Service) after the wait.
// `milliseconds` (when above 0) waits that long instead of one poll.
void WaitOnePoll(Line* line, Console* console, int milliseconds = 0);

void SeedRandom(unsigned seed);
// Uniform whole number 1..n; 1 when n is below 2.
int RandomUpTo(int n);

}  // namespace platform
