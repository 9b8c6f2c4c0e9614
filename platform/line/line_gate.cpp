/*
 * Keeps one gate for the whole process, loaded on first use, and judges each caller's address
 * against it. The gate's state survives the program's restart in an environment variable:
 * PrepareLineGateForExec saves it there, and the first use in the next run restores it and removes
 * the variable.
 */
#include "platform/line/line_gate.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/line/gate.h"
#include "platform/line/refusals.h"

namespace platform {

namespace {

// Set at every restart (empty when there is nothing to carry), so a run
// also knows whether it is the program's first.
constexpr const char* kSavedState = "KORVO_GATE_STATE";

void Journal(const std::string& text) {
  std::fprintf(stderr, "%s %s bbs: %s\n", DateText().c_str(), TimeText().c_str(), text.c_str());
  std::fflush(stderr);
}

struct LoadedGate {
  formats::GateSettings settings;
  std::optional<Gate> gate;
};

// The static's initialiser runs once, on the first call from whichever function needs the gate
// first.
LoadedGate& Loaded() {
  static LoadedGate loaded = [] {
    LoadedGate result;
    const char* saved = std::getenv(kSavedState);
    const bool firstRun = saved == nullptr;
    std::vector<formats::SettingsProblem> lineProblems;
    std::optional<std::string> text;
    try {
      text = ReadWholeFile(formats::kGateSettingsFile);
    } catch (const FileError& failure) {
      // The default settings stand when reading fails. Problems are journalled on the first run
      // only, so they are not repeated at every restart.
      if (firstRun) Journal(std::string("cannot read the gate's settings, using the defaults: ") + failure.what());
    }
    if (text) result.settings = formats::ParseGateSettings(*text, &lineProblems);
    std::vector<std::string> addressProblems;
    result.gate.emplace(result.settings, &addressProblems);
    // Must come before the unsetenv below, because `saved` points into the environment.
    if (saved != nullptr) result.gate->Restore(saved);
    unsetenv(kSavedState);
    if (firstRun) {
      for (const auto& problem : lineProblems) {
        Journal(std::string(formats::kGateSettingsFile) + " line " + std::to_string(problem.line) + ": " +
                problem.why + "; line ignored");
      }
      for (const auto& problem : addressProblems) {
        Journal(std::string(formats::kGateSettingsFile) + ": " + problem + "; entry ignored");
      }
    }
    return result;
  }();
  return loaded;
}

}  // namespace

const formats::GateSettings& LineGateSettings() { return Loaded().settings; }

bool AdmitConnection(const CallerAddress& caller) {
  const std::optional<NetAddress> address = ParseNetAddress(caller.text);
  // A connection without an address of either family has nothing to judge.
  if (!address) return true;
  const Gate::Judgement judgement = Loaded().gate->Judge(*address, TheClock().Now());
  if (!judgement.Admitted()) {
    ReportRefusal(caller, judgement.why);
    return false;
  }
  Journal("connection from " + address->Shown());
  return true;
}

// Call this last before the exec, since later judgements would not be carried over. Going through
// Loaded also picks up state passed to this run that no connection has needed yet, so it is handed
// on rather than lost.
void PrepareLineGateForExec() {
  const std::string saved = Loaded().gate->Save(TheClock().Now());
  setenv(kSavedState, saved.c_str(), 1);
}

}  // namespace platform
