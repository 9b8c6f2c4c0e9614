/*
 * Compares what the configuration promises with the conference list and the message headers. The
 * header check makes one pass over the file in runs, remembering the first message seen with each
 * serial and each text block, so duplicates show without a second pass. The same pass tracks the
 * highest serial, which is held against the configured next number at the end.
 */
#include "check/message_checks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "formats/conference_list.h"
#include "formats/message_header.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace check {

namespace {

constexpr int kNextMsgLine = 11;
// Headers read per pass over the file.
constexpr std::int64_t kHeadersPerRead = 4096;
const char* const kHeaderFile = formats::kMessageHeaderFile;

// Converting a double beyond the range of int is undefined, so the value is clamped first; the
// fraction is dropped, so 2.7 gives 2.
int Whole(double value) {
  return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

}  // namespace

void CheckConferenceList(const Site& site, Findings& findings) {
  const int wanted = Whole(site.config.NCONF);
  if (wanted < 1) return;
  const std::optional<std::string> bytes = platform::ReadWholeFile(formats::kConferenceListFile);
  // A missing file counts as 0 conferences, so it falls through to the test below and gets its own
  // wording there.
  const int found = bytes ? static_cast<int>(formats::ParseConferenceList(*bytes, wanted).size()) : 0;
  if (found >= wanted) return;
  const std::string nconf = "NCONF (line 1 of KORVOCFG.DAT) is " + std::to_string(wanted);
  if (!bytes) {
    findings.Add(formats::kConferenceListFile, "missing, but " + nconf,
                 "write it with a title line and a level line for each of the " + std::to_string(wanted) +
                     " conferences, or run bbssetup here again (it starts the site over)");
    return;
  }
  findings.Add(formats::kConferenceListFile,
               "holds " + std::to_string(found) + " conference" + (found == 1 ? "" : "s") + ", but " + nconf,
               "add a title line and a level line for each missing conference, or change line 1 of "
               "KORVOCFG.DAT to " + std::to_string(found));
}

void CheckMessageHeaders(const Site& site, Findings& findings) {
  if (!platform::FileExists(kHeaderFile)) return;  // reported with the record files
  platform::RecordFile headers;
  headers.OpenReadOnly(kHeaderFile, formats::kMessageHeaderLength);
  // Slots past the end of the file read as unused.
  const std::int64_t slots = std::min(RecordsOf(site.config.MAXMSGS), headers.RecordCount());

  // Both maps keep the first holder, since try_emplace leaves an existing entry alone. If messages
  // 2, 5 and 9 share a serial, the findings pair 2 with 5 and 2 with 9.
  std::map<std::int16_t, std::int64_t> bySerial;  // serial -> first message holding it
  std::map<std::int16_t, std::int64_t> byBlock;
  std::int16_t highestSerial = 0;
  // 0 means no used header seen yet; message numbers start at 1.
  std::int64_t highestAt = 0;
  for (std::int64_t first = 1; first <= slots; first += kHeadersPerRead) {
    // The last run is cut to what remains: with 5000 slots the runs are 1 to 4096 and 4097 to
    // 5000, the second 904 headers long.
    const std::int64_t count = std::min(kHeadersPerRead, slots - first + 1);
    const std::string run = headers.ReadRun(first, count);
    for (std::int64_t i = 0; i < count; ++i) {
      const formats::MessageHeader header = formats::DecodeMessageHeader(
          std::string_view(run).substr(static_cast<std::size_t>(i) * formats::kMessageHeaderLength,
                                       formats::kMessageHeaderLength));
      // Serial 0 marks an unused slot. It must be skipped before the maps, or empty slots would be
      // reported as duplicates of each other.
      if (header.serial == 0) continue;
      const std::int64_t message = first + i;
      if (auto [at, fresh] = bySerial.try_emplace(header.serial, message); !fresh) {
        findings.Add(kHeaderFile,
                     "messages " + std::to_string(at->second) + " and " + std::to_string(message) +
                         " have the same serial " + std::to_string(header.serial) +
                         "; new-mail marks cannot tell them apart",
                     "give message " + std::to_string(message) +
                         " an unused Reference # in the sysop menu's header editor");
      }
      if (auto [at, fresh] = byBlock.try_emplace(header.block, message); !fresh) {
        findings.Add(kHeaderFile,
                     "messages " + std::to_string(at->second) + " and " + std::to_string(message) +
                         " share the text block " + std::to_string(header.block) +
                         "; both show the same lines and writing one destroys the other",
                     "delete both messages and purge (sysop menu), or restore KORVOMSG.HDR and "
                     "KORVOMSG.DAT from a backup");
      }
      // The first used header is taken whatever its serial, because serials are signed and a
      // negative one would not beat the starting 0.
      if (highestAt == 0 || header.serial > highestSerial) {
        highestSerial = header.serial;
        highestAt = message;
      }
    }
  }
  // The next number must lie above every serial in use: with a highest serial of 120, a NEXTMSG of
  // 120 is reported and 121 passes.
  if (highestAt != 0 && site.config.NEXTMSG <= highestSerial) {
    findings.Add(formats::kBoardConfigFile,
                 "NEXTMSG (line 11) is " + Shown(site.config.NEXTMSG) + ", but message " +
                     std::to_string(highestAt) + " has the serial " + std::to_string(highestSerial) +
                     "; new messages would repeat serials and the new-mail marks go wrong",
                 "with the board stopped, change " + BoardLine(kNextMsgLine) + " to " +
                     std::to_string(highestSerial + 1));
  }
}

}  // namespace check
