#include "formats/drop_files.h"

#include <initializer_list>
#include <string_view>

#include "formats/caller_text.h"

namespace formats {

namespace {

// Each value is one line whatever a stored field holds (an old record's
// phone with CR LF in it), cleaned as a log line is.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += LogText(line) + "\r\n";
  return text;
}

std::string Number(long value) { return std::to_string(value); }

// MM-DD-YYYY (the board's dates) as mm/dd/yy; "" stays "".
std::string ShortDate(std::string_view date) {
  // The length is the one check made. "10-28-1990" gives "10", "28" and, from offset 8, "90":
  // 10/28/90.
  if (date.size() != 10) return {};
  return std::string(date.substr(0, 2)) + "/" + std::string(date.substr(3, 2)) + "/" +
         std::string(date.substr(8, 2));
}

// HH:MM:SS as HH:MM.
std::string HoursMinutes(std::string_view time) { return std::string(time.substr(0, 5)); }

// Without a space, find gives npos and substr returns the whole name.
std::string FirstName(const std::string& name) { return name.substr(0, name.find(' ')); }

// Splits at the first space, so "JOHN VAN DOE" gives "VAN DOE"; a one-word name gives "".
std::string LastName(const std::string& name) {
  const std::size_t space = name.find(' ');
  return space == std::string::npos ? "" : name.substr(space + 1);
}

std::string ComPort(int port, bool colon) {
  return "COM" + Number(port) + (colon ? ":" : "");
}

}  // namespace

std::string DoorSys(const DoorCall& c) {
  const std::string lastDate = ShortDate(c.lastDate);
  return Lines({
      ComPort(c.port, true), Number(c.speed), "8", "1", Number(c.speed),
      "Y", "N", "Y", "Y",                                   // screen, printer, page bell, alarm
      c.userName, "", c.phone, c.phone, "",                 // from, phones, password
      Number(c.level), "0", lastDate,                       // times on are not counted
      Number(c.secondsLeft), Number(c.minutesLeft), c.ansi ? "GR" : "NG", "24",
      c.expert ? "Y" : "N", "", "", "12/31/99", Number(c.record), "Z",
      "0", "0", "0", "999999", "", c.dataDirectory, c.dataDirectory, c.sysopName, c.userName,
      "00:02",                                              // the midnight reset
      "Y", "N", "Y", "7", "0", lastDate, HoursMinutes(c.logonTime), HoursMinutes(c.lastTime),
      "9999", "0", "0", "0", "", "0", "0",
  });
}

std::string DorinfoDef(const DoorCall& c) {
  return Lines({
      c.boardName, FirstName(c.sysopName), LastName(c.sysopName), ComPort(c.port, false),
      Number(c.speed) + " BAUD,N,8,1", "0", FirstName(c.userName), LastName(c.userName), "",
      c.ansi ? "1" : "0", Number(c.level), Number(c.minutesLeft), "0",
  });
}

// Port 0 marks a local session and decides the first line. The user's name fills two lines, since
// a DoorCall holds one name for the caller.
std::string Door32Sys(const DoorCall& c) {
  return Lines({
      c.port == 0 ? "0" : "1", "0", Number(c.speed), c.boardName, Number(c.record), c.userName,
      c.userName, Number(c.level), Number(c.minutesLeft), c.ansi ? "1" : "0", "1",
  });
}

}  // namespace formats
