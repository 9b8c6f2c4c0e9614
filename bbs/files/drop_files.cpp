/*
 * Gathers the state of the current call for a door program and writes it as three drop files.
 * WriteDropFiles calls CallForDoor once and formats the files from that one result, so they agree
 * on values such as the time left.
 */
#include "bbs/files/drop_files.h"

#include <cstdio>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "platform/core/environment.h"
#include "platform/core/files.h"
#include "formats/fields.h"

namespace bbs {

namespace {

// A call without a time limit (MAXTIME 0) has the day.
inline constexpr int kNoLimitMinutes = 1440;

// Reads the leading digits only: "2400X" gives 2400, and a text without a leading digit gives 0.
long Number(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

formats::DoorCall CallForDoor() {
  formats::DoorCall call;
  const bool local = CALL.localSession;
  // A local session is port 0; otherwise a setting that starts with COM2 gives 2 and anything else
  // gives 1.
  call.port = local ? 0 : (SITE.modem.MPORT.starts_with("COM2") ? 2 : 1);
  call.speed = local ? 0 : Number(CALL.BAUD);
  call.boardName = platform::Setting("KORVO_BOARD_NAME", "KBBS");
  call.sysopName = platform::Setting("KORVO_SYSOP_NAME", "SYSOP");
  call.userName = formats::Unpadded(USER.UNM);
  call.phone = formats::Unpadded(USER.UPH);
  call.level = USER.USL;
  call.record = USER.UREC;
  int secondsLeft = kNoLimitMinutes * 60;
  // MAXTIME is in minutes. With a limit of 30 and 100 seconds connected, 1700 seconds are left,
  // passed on as 28 whole minutes.
  if (SITE.MAXTIME > 0) secondsLeft = static_cast<int>(SITE.MAXTIME * 60) - ConnectSeconds();
  if (secondsLeft < 0) secondsLeft = 0;
  call.secondsLeft = secondsLeft;
  call.minutesLeft = secondsLeft / 60;
  call.ansi = CALL.SD == SITE.ANSIDIR;
  call.expert = !CALL.regularMenus;
  call.lastDate = formats::Unpadded(USER.UDL);
  call.lastTime = formats::Unpadded(USER.UTL);
  call.logonTime = CALL.LO;
  call.dataDirectory = SITE.DATADIR;
  return call;
}

void WriteDropFiles() {
  const formats::DoorCall call = CallForDoor();
  const std::pair<const char*, std::string> files[] = {
      {"DOOR.SYS", formats::DoorSys(call)},
      {"DORINFO1.DEF", formats::DorinfoDef(call)},
      {"door32.sys", formats::Door32Sys(call)},
  };
  for (const auto& [name, bytes] : files) {
    // Caught inside the loop, so one failed file does not stop the next.
    try {
      platform::RewriteWholeFile(DataPath(name), bytes, /*ownerOnly=*/true);
    } catch (const platform::FileError& failure) {
      std::fprintf(stderr, "bbs: cannot write %s for the door: %s\n", name, failure.what());
    }
  }
}

}  // namespace bbs
