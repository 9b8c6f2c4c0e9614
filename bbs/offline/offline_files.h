// The files of offline mail in the data directory: the sysop's settings
// (OFFLINE.CFG), each caller's mark and conferences (KORVOQWK.DAT), the
// fingerprints of the replies saved (KORVOREP.DAT), and the private
// directory a packet passes through (OFFLINE).
#pragma once

#include <string>
#include <string_view>

#include "formats/offline_settings.h"
#include "formats/qwk_choices.h"
#include "formats/seen_msgids.h"

namespace bbs {

inline constexpr std::string_view kSeenRepliesFile = "KORVOREP.DAT";
inline constexpr std::uint32_t kSeenReplies = 4096;
inline constexpr std::string_view kOfflineDirectory = "OFFLINE";

// The board's name as the drop files give it (KORVO_BOARD_NAME).
std::string BoardName();
std::string SysopName();

formats::OfflineSettings ReadOfflineSettings();

formats::QwkChoices ReadQwkChoices();
void WriteQwkChoices(const formats::QwkChoices& choices);
// The caller's line, or his first: from his new-mail mark, every
// conference he may use.
formats::QwkChoice ChoiceOf(const formats::QwkChoices& choices);

// An empty ring when the file is missing or damaged (a damaged one is
// reported on stderr).
formats::SeenMsgIds ReadSeenReplies();
void WriteSeenReplies(const formats::SeenMsgIds& seen);

}  // namespace bbs
