#include "platform/line/line_gate.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/line/gate.h"
#include "platform/line/refusals.h"

namespace platform {

namespace {

// Set at every restart to the descriptor of the carried state (empty when
// there is none), so a run also knows whether it is the program's first.
constexpr const char* kSavedState = "KORVO_GATE_STATE";
// What the exec hands on is sealed, so that only such a file is read back.
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

void Journal(const std::string& text) {
  std::fprintf(stderr, "%s %s bbs: %s\n", DateText().c_str(), TimeText().c_str(), text.c_str());
  std::fflush(stderr);
}

// The state the previous run handed on in the descriptor `named`, which is
// closed; empty when it names no sealed memory file.
std::string TakeSavedState(std::string_view named) {
  int fd = -1;
  const auto [end, error] = std::from_chars(named.data(), named.data() + named.size(), fd);
  if (named.empty() || error != std::errc() || end != named.data() + named.size() || fd <= STDERR_FILENO) return {};
  if (fcntl(fd, F_GET_SEALS) != kSeals) return {};
  std::string saved;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    saved.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  close(fd);
  return saved;
}

struct LoadedGate {
  formats::GateSettings settings;
  std::optional<Gate> gate;
};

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
      if (firstRun) Journal(std::string("cannot read the gate's settings, using the defaults: ") + failure.what());
    }
    if (text) result.settings = ParseCheckedGateSettings(*text, &lineProblems);
    std::vector<std::string> addressProblems;
    result.gate.emplace(result.settings, &addressProblems);
    if (saved != nullptr) result.gate->Restore(TakeSavedState(saved));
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

bool Refused(const CallerAddress& caller, const Gate::Judgement& judgement) {
  if (judgement.Admitted()) return false;
  ReportRefusal(caller, judgement.why);
  return true;
}

}  // namespace

const formats::GateSettings& LineGateSettings() { return Loaded().settings; }

bool AdmitConnection(const CallerAddress& caller) {
  const std::optional<NetAddress> address = ParseNetAddress(caller.text);
  // A connection without an address of either family has nothing to judge.
  if (!address) return true;
  if (Refused(caller, Loaded().gate->Judge(*address, TheClock().Now()))) return false;
  Journal("connection from " + address->Shown());
  return true;
}

bool LetConnectionBe(const CallerAddress& caller) {
  const std::optional<NetAddress> address = ParseNetAddress(caller.text);
  return !address || !Refused(caller, Loaded().gate->Look(*address, TheClock().Now()));
}

void PrepareLineGateForExec() {
  const std::string saved = Loaded().gate->Save(TheClock().Now());
  std::string named;
  if (!saved.empty()) {
    // Not close-on-exec: the next run is to read it (and the board's
    // children never see it, as they get no descriptors beyond the three).
    const int fd = memfd_create("gate state", MFD_ALLOW_SEALING);
    bool written = fd >= 0;
    for (std::size_t at = 0; written && at < saved.size();) {
      const ssize_t put = write(fd, saved.data() + at, saved.size() - at);
      if (put < 0 && errno == EINTR) continue;
      written = put > 0;
      if (written) at += static_cast<std::size_t>(put);
    }
    if (written && fcntl(fd, F_ADD_SEALS, kSeals) == 0) {
      named = std::to_string(fd);
    } else {
      Journal(std::string("cannot carry the gate's bans over the restart: ") + std::strerror(errno));
      if (fd >= 0) close(fd);
    }
  }
  setenv(kSavedState, named.c_str(), 1);
}

}  // namespace platform
