/*
 * Reads and writes the small files of offline mail in the data directory, and supplies the board's
 * and the sysop's names from the environment. A missing file is no error: the parsers get an empty
 * text, and the seen replies start as an empty ring.
 */
#include "bbs/offline/offline_files.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/offline/conference_access.h"
#include "platform/core/environment.h"
#include "platform/core/files.h"

namespace bbs {

std::string BoardName() { return platform::Setting("KORVO_BOARD_NAME", "KBBS"); }
std::string SysopName() { return platform::Setting("KORVO_SYSOP_NAME", "SYSOP"); }

formats::OfflineSettings ReadOfflineSettings() {
  const std::optional<std::string> text = platform::ReadWholeFile(DataPath(std::string(formats::kOfflineSettingsFile)));
  std::vector<formats::SettingsProblem> problems;
  // The board's name is passed in along with the text, so it is read from the environment on each
  // call.
  formats::OfflineSettings settings = formats::ParseOfflineSettings(text.value_or(""), BoardName(), &problems);
  // Named once a run: the menu reads the file at every step.
  static bool named = false;
  // Later calls still parse the file and leave out faulty lines, but say nothing more, even if the
  // file has changed since.
  if (!named) {
    for (const formats::SettingsProblem& problem : problems) {
      std::fprintf(stderr, "bbs: %s line %d: %s; left out\n", std::string(formats::kOfflineSettingsFile).c_str(),
                   problem.line, problem.why.c_str());
    }
    named = true;
  }
  return settings;
}

formats::QwkChoices ReadQwkChoices() {
  const std::optional<std::string> text = platform::ReadWholeFile(DataPath(std::string(formats::kQwkChoicesFile)));
  return formats::ParseQwkChoices(text.value_or(""));
}

void WriteQwkChoices(const formats::QwkChoices& choices) {
  platform::RewriteWholeFile(DataPath(std::string(formats::kQwkChoicesFile)), formats::SerializeQwkChoices(choices),
                             /*ownerOnly=*/true);
}

formats::QwkChoice ChoiceOf(const formats::QwkChoices& choices) {
  // A saved choice is returned as it stands; its conferences are not checked against the caller's
  // level here.
  if (const formats::QwkChoice* found = choices.Find(USER.UREC)) return *found;
  formats::QwkChoice first;
  first.userRecord = USER.UREC;
  // The mark is unsigned, so a zero or negative URN becomes 0 instead of wrapping to a huge
  // number.
  first.mark = USER.URN > 0 ? static_cast<std::uint32_t>(USER.URN) : 0;
  first.conferences = UsableConferences();
  return first;
}

formats::SeenMsgIds ReadSeenReplies() {
  const std::optional<std::string> bytes = platform::ReadWholeFile(DataPath(std::string(kSeenRepliesFile)));
  // Missing is the normal first state and is not reported, unlike a file that fails to decode.
  if (!bytes) return formats::SeenMsgIds(kSeenReplies);
  if (std::optional<formats::SeenMsgIds> seen = formats::SeenMsgIds::Decode(*bytes)) return *std::move(seen);
  std::fprintf(stderr, "bbs: %s is damaged: it starts again empty\n", std::string(kSeenRepliesFile).c_str());
  return formats::SeenMsgIds(kSeenReplies);
}

void WriteSeenReplies(const formats::SeenMsgIds& seen) {
  platform::RewriteWholeFile(DataPath(std::string(kSeenRepliesFile)), seen.Encode(), /*ownerOnly=*/true);
}

}  // namespace bbs
