// A REP packet taken in: read whole first, and refused whole when any of
// it does not hold (another board's BBSID, a damaged or truncated file, an
// archive over the bound, a conference the caller may not use, a private
// reply to no user of the board, a base without room); otherwise each
// reply saved through the board's own message save, From the caller's
// own name. A reply saved by an earlier upload is saved no second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/offline_settings.h"
#include "formats/qwk_choices.h"
#include "formats/zip_archive.h"

namespace bbs {

// What an uploaded REP may be and unpack to.
inline constexpr std::uint64_t kMostReplyBytes = 8ull << 20;
inline constexpr formats::ZipLimits kReplyZipLimits{64, kMostReplyBytes};

struct ReplyOutcome {
  std::string refusal;          // empty when the packet was taken
  std::size_t saved = 0;        // messages stored (a split reply counts each part)
  std::size_t duplicates = 0;   // replies saved before (an earlier upload, or earlier in it)
  std::size_t areaChanges = 0;  // conferences added or dropped by the reader
};

// Takes the replies in; `choice` gets the reader's added and dropped
// conferences (the caller writes it).
ReplyOutcome ImportReplies(std::string_view packet, const formats::OfflineSettings& settings,
                           formats::QwkChoice& choice);

}  // namespace bbs
