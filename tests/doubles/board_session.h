// A call in progress on a temporary site, run in the test's own process:
// the board's files are open as at the start, the line is a scripted call,
// the local screen records and the clock is a fake one, so that designed
// waits take no time. Run goes from any step until the board waits at a
// prompt with nothing more scripted, or the run ends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/steps.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"
#include "platform/core/fake_clock.h"
#include "tests/doubles/scripted_call.h"
#include "tests/doubles/temporary_site.h"

namespace doubles {

struct Outcome {
  bool atPrompt = false;          // stopped at a prompt, the script used up
  std::string stalledOn;          // or a typing that waited in vain for this text
  std::optional<bbs::RunEnd> end; // the run ended (the restart, the exit)
};

class BoardSession {
 public:
  enum class Who { kCaller, kSysopAtConsole };
  explicit BoardSession(Who who = Who::kCaller, const SiteOptions& options = {});
  ~BoardSession();
  BoardSession(const BoardSession&) = delete;
  BoardSession& operator=(const BoardSession&) = delete;

  // Stores a user with its record and index entry, as a registration
  // would; returns the record number.
  int AddUser(const std::string& name, const std::string& password, int level);
  // The same with every field of the record given.
  int AddUser(const formats::UserRecord& user);
  // Makes the user the current one, as an accepted password does.
  void LogOn(int record);
  // Stores a message in the next slot (its serial the slot, its block the
  // slot before), raises NEXTMSG past it and MHIGH to it.
  void PutMessage(const std::string& from, const std::string& to, int conference,
                  const std::string& subject, const std::vector<std::string>& lines);

  Outcome Run(bbs::StepRoutine first);
  // The next call on the same site, with a script of its own: the files are
  // opened again and the session state starts afresh, as after a restart.
  void NextCall(Who who = Who::kCaller);

  CallScript& script() { return *script_; }
  platform::FakeClock& clock() { return clock_; }
  const TemporarySite& site() const { return site_; }

 private:
  platform::FakeClock clock_;
  platform::ClockInUse clockInUse_{clock_};
  TemporarySite site_;
  std::shared_ptr<CallScript> script_;
  void StartCall(Who who);

  int users_ = 0;
  int messages_ = 0;
};

}  // namespace doubles
