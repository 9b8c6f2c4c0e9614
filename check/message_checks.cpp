#include "check/message_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/conference_list.h"
#include "formats/message_base_rules.h"
#include "formats/message_header.h"
#include "formats/serial_renumbering.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace check {

namespace {

constexpr int kNextMsgLine = 11;
// Headers read per pass over the file.
constexpr std::int64_t kHeadersPerRead = 4096;
const char* const kHeaderFile = formats::kMessageHeaderFile;
const std::string kRenumberedAtStart =
    "with the board stopped, delete KORVOEND.DAT: the next start renumbers the serials from 1 and moves "
    "every new-mail mark with them";

// A renumbering the board left unfinished. While it is there the serials
// are half old, half new: true when it is, and the serial checks say
// nothing of them.
bool CheckRenumbering(Findings& findings) {
  const std::optional<std::string> bytes = platform::ReadWholeFile(formats::kSerialRenumberingFile);
  if (!bytes) return false;
  if (formats::ParseSerialRenumbering(*bytes)) {
    findings.Add(formats::kSerialRenumberingFile,
                 "a renumbering of the message serials was cut off; until it is finished the new-mail marks "
                 "are half moved",
                 "start the board: it finishes the renumbering before it answers a call");
  } else {
    findings.Add(formats::kSerialRenumberingFile,
                 "damaged: the renumbering of the message serials it records cannot be finished; while it is "
                 "there the board renumbers nothing and takes no message once NEXTMSG passes 32767",
                 "restore KORVOMSG.HDR, KORVOUSR.HDR and KORVOCFG.DAT from a backup made before it, then delete it");
  }
  return true;
}

int Whole(double value) {
  return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

}  // namespace

void CheckConferenceList(const Site& site, Findings& findings) {
  const int wanted = Whole(site.config.NCONF);
  if (wanted < 1) return;
  const std::optional<std::string> bytes = platform::ReadWholeFile(formats::kConferenceListFile);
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
  const bool renumbering = CheckRenumbering(findings);
  platform::RecordFile headers;
  headers.OpenReadOnly(kHeaderFile, formats::kMessageHeaderLength);
  // Slots past the end of the file read as unused.
  const std::int64_t slots = std::min(RecordsOf(site.config.MAXMSGS), headers.RecordCount());

  formats::BaseSurveyor surveyor;
  for (std::int64_t first = 1; first <= slots; first += kHeadersPerRead) {
    const std::int64_t count = std::min(kHeadersPerRead, slots - first + 1);
    const std::string run = headers.ReadRun(first, count);
    for (std::int64_t i = 0; i < count; ++i) {
      surveyor.Add(first + i, formats::DecodeMessageHeader(std::string_view(run).substr(
                                  static_cast<std::size_t>(i) * formats::kMessageHeaderLength,
                                  formats::kMessageHeaderLength)));
    }
  }
  const formats::BaseSurvey& survey = surveyor.Survey();
  for (const formats::BaseSurvey::Repeat& repeat : survey.repeatedBlocks) {
    findings.Add(kHeaderFile,
                 "messages " + std::to_string(repeat.first) + " and " + std::to_string(repeat.later) +
                     " share the text block " + std::to_string(repeat.value) +
                     "; both show the same lines and writing one destroys the other",
                 "delete both messages and purge (sysop menu), or restore KORVOMSG.HDR and "
                 "KORVOMSG.DAT from a backup");
  }
  if (!renumbering) {
    for (const formats::BaseSurvey::Repeat& repeat : survey.repeatedSerials) {
      findings.Add(kHeaderFile,
                   "messages " + std::to_string(repeat.first) + " and " + std::to_string(repeat.later) +
                       " have the same serial " + std::to_string(repeat.value) +
                       "; new-mail marks cannot tell them apart",
                   kRenumberedAtStart);
    }
  }
  const std::int16_t highestSerial = static_cast<std::int16_t>(survey.highestSerial);
  const std::int64_t highestAt = survey.highestAt;
  const std::int64_t used = survey.used;
  if (renumbering) return;
  const double needed = std::max<double>(site.config.NEXTMSG, highestAt != 0 ? highestSerial + 1 : 0);
  const std::string held =
      highestAt != 0 ? " and message " + std::to_string(highestAt) + " has the serial " + std::to_string(highestSerial)
                     : "";
  if (needed > formats::kHighestSerial) {
    const bool room = used <= formats::kMostMessages;
    findings.Add(formats::kBoardConfigFile,
                 "NEXTMSG (line 11) is " + Shown(site.config.NEXTMSG) + held + ": the next serial would pass " +
                     std::to_string(formats::kHighestSerial) + ", which new-mail marks cannot hold",
                 room ? kRenumberedAtStart
                      : "the base holds " + std::to_string(used) + " messages: delete and purge (sysop menu) until it " +
                            "holds at most " + std::to_string(formats::kMostMessages) + "; then " + kRenumberedAtStart);
    return;
  }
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
