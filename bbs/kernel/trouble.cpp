#include "bbs/kernel/trouble.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/stop.h"
#include "bbs/kernel/timers.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"

namespace bbs {

namespace {

// What the run before reported, carried over the restart: the pause in
// seconds, a line end, the message.
constexpr const char* kTroubleVariable = "KORVO_TROUBLE";
constexpr int kLongestPause = 30;
constexpr int kWaitStepMs = 250;
constexpr int kLookEverySeconds = 15;
int lastLook = -1;  // second of the day of the last look

struct Reported {
  int pause = 0;
  std::string message;
};

// Taken once, so the programs the board starts never see it.
Reported& Earlier() {
  static Reported earlier = [] {
    Reported reported;
    if (const char* text = std::getenv(kTroubleVariable)) {
      // Copied first, because `text` points into the environment and unsetenv below removes the
      // entry.
      const std::string value(text);
      const auto end = value.find('\n');
      // Without a line end the whole text is read as the pause and the message stays empty; a text
      // that is no number gives 0.
      reported.pause = std::atoi(value.substr(0, end).c_str());
      if (end != std::string::npos) reported.message = value.substr(end + 1);
      unsetenv(kTroubleVariable);
    }
    return reported;
  }();
  return earlier;
}

std::string Advice(const platform::FileError& failure) {
  if (failure.code == 61) {
    return "The disk of the data directory is full: free some space there.";
  }
  if (failure.code == 75) {
    return "The board cannot write in its data directory: make it writable for the user the board runs "
           "as (and its file system read-write).";
  }
  return "Mend the data directory.";
}

}  // namespace

void CannotServe(const platform::FileError& failure) {
  // The failure may have cut the start's check or a write short.
  MarkRunUnclean();
  Reported& earlier = Earlier();
  const std::string message = std::string("cannot serve: ") + failure.what() + ". " + Advice(failure) +
                              " Callers hear BUSY until the board tries again by itself and succeeds.";
  if (message != earlier.message) {
    std::fprintf(stderr, "bbs: %s\n", message.c_str());
    std::fflush(stderr);
  }
  const int pause = std::clamp(earlier.pause * 2, 1, kLongestPause);
  setenv(kTroubleVariable, (std::to_string(pause) + "\n" + message).c_str(), 1);

  if (SCREEN) SCREEN->Clear();
  WriteLocal("K O R V O    B U L L E T I N    B O A R D" + kCR + kCR);
  WriteLocal("The board cannot serve:" + kCR);
  WriteLocal(std::string(failure.what()) + kCR + kCR);
  WriteLocal(Advice(failure) + kCR + kCR);
  WriteLocal("Callers hear BUSY. Trying again in " + std::to_string(pause) + " s; [+]/Exit" + kCR);

  // Waiting, as far as a stop from outside is concerned: it ends the program at once.
  CALL.presence = Presence::kLocal;
  for (int waited = 0; waited < pause * 1000; waited += kWaitStepMs) {
    platform::WaitOnePoll(COMPORT.get(), SCREEN.get(), kWaitStepMs);
    StopCheck();
    if (SCREEN && SCREEN->KeyWaiting() && SCREEN->ReadKey().Is('+')) {
      std::fprintf(stderr, "bbs: ended at the console\n");
      EndRun(RunEnd::kExit);
    }
  }
  Restart();
}

void WatchDataDirectory() {
  const int now = SecondsOfDay(platform::TimeText());
  if (lastLook >= 0 && now >= lastLook && now - lastLook < kLookEverySeconds) return;
  // A call being announced is taken first.
  if (PortHasBytes()) return;
  lastLook = now;
  try {
    platform::ProbeWritableDirectory(SITE.DATADIR);
  } catch (const platform::FileError& failure) {
    WaitTxEmpty();
    SendToPort("ATH1" + kCR);
    WaitTxEmpty();
    CannotServe(failure);
  }
}

int SecondsToDataLook() {
  const int now = SecondsOfDay(platform::TimeText());
  if (lastLook < 0 || now < lastLook) return 0;
  return std::max(0, kLookEverySeconds - (now - lastLook));
}

void ServingAgain() {
  if (Earlier().message.empty()) return;
  std::fprintf(stderr, "bbs: serving again\n");
  std::fflush(stderr);
  // With pause and message gone, a later failure in this run is reported afresh and waits 1 s.
  Earlier() = {};
}

}  // namespace bbs
