// The carrier watch, the midnight window and the connect time.
#pragma once

#include <string>
#include <string_view>

namespace bbs {

// Ends the call (EndOfCall) when the carrier is lost.
void CarrierCheck();
// Sets CMIN and CTIME from LO and the clock.
void ConnectTime();
// Seconds since LO (across midnight too).
int ConnectSeconds();
// Whether the time of day lies between `from` and `to` inclusive.
bool TimeBetween(std::string_view from, std::string_view to);
// The waiting loops' test: inside 00:02:45..00:03:00 run MidnightCheck.
void TestMidnightWindow();
// Seconds until the midnight window opens (0 within it), by the time of day.
int SecondsToMidnightWindow();
// Seconds since midnight of a "HH:MM:SS" text.
int SecondsOfDay(std::string_view time);

}  // namespace bbs
