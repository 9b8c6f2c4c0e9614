/*
 * Reads the network settings at the first request and answers later requests from memory.
 * SiteFtnSettings parses the text, reports what it cannot use and keeps the result just when no
 * required setting is missing; callers take a null pointer to mean that the board is on no
 * network. BadFolder derives one more path from settings already loaded.
 */
#include "bbs/network/network_settings.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/session_part.h"
#include "formats/caller_text.h"
#include "platform/core/files.h"
#include "platform/core/site_lock.h"

namespace bbs {

namespace {

struct NetworkSettingsValues {
  // Kept apart from settings so that a missing or incomplete file is remembered too, and not read
  // and reported again at each request.
  bool read = false;
  std::optional<formats::FtnSettings> settings;
};

SessionState<NetworkSettingsValues>& Loaded() {
  static SessionState<NetworkSettingsValues> values;
  return values;
}

void Say(const std::string& text) {
  if (!platform::SiteHeldSinceEarlierRun()) std::fprintf(stderr, "bbs: %s\n", formats::LogText(text).c_str());
}

}  // namespace

const formats::FtnSettings* SiteFtnSettings() {
  NetworkSettingsValues& values = Loaded();
  if (!values.read) {
    values.read = true;
    const std::string name(formats::kFtnSettingsFile);
    const std::optional<std::string> text = platform::ReadWholeFile(DataPath(name));
    if (text) {
      std::vector<formats::SettingsProblem> problems;
      formats::FtnSettings settings = formats::ParseFtnSettings(*text, &problems);
      // A bad line alone does not take the board off the network; what decides is whether a
      // required setting is missing afterwards.
      for (const formats::SettingsProblem& problem : problems) {
        Say(name + " line " + std::to_string(problem.line) + ": " + problem.why + "; line ignored");
      }
      const std::vector<std::string> missing = formats::MissingFtnSettings(settings);
      if (missing.empty()) {
        values.settings = std::move(settings);
      } else {
        std::string list;
        for (const std::string& setting : missing) list += (list.empty() ? "" : ", ") + setting;
        Say(name + " lacks " + list + ": the board tosses and scans no mail");
      }
    }
  }
  // The pointer leads into the stored values, so callers must not free it or keep it beyond the
  // run.
  return values.settings ? &*values.settings : nullptr;
}

std::string BadFolder(const formats::FtnSettings& settings) {
  std::filesystem::path inbound(settings.inbound);
  // A trailing slash leaves the path without a file name: "/ftn/inbound/" is first cut to
  // "/ftn/inbound", so that the result is "/ftn/bad" and not "/ftn/inbound/bad".
  if (!inbound.has_filename()) inbound = inbound.parent_path();
  return (inbound.parent_path() / "bad").string();
}

}  // namespace bbs
