/*
 * Replaces the message serials, and the marks that refer to them, by way of a plan file that is
 * written first and removed last. RenumberSerials makes a new plan from the present headers and
 * marks; FinishRenumbering picks up one left on the disk. Both hand it to CarryOut, which works
 * out new values from the old ones stored in the plan, not from the records, and so may run again
 * over a half-changed base.
 */
#include "bbs/messages/serial_renumbering.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/net_link_file.h"
#include "formats/qwk_choices.h"
#include "formats/serial_renumbering.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

std::string PlanPath() { return DataPath(formats::kSerialRenumberingFile); }

std::string UserRecordsBytes() { return USERFILE.ReadRun(1, USERFILE.RecordCount()); }

// Returns one mark per user record in record order: index 0 belongs to record 1. CarryOut relies
// on this when it matches the plan's old marks to records. An incomplete record at the end is left
// out.
std::vector<std::int16_t> AllMarks() {
  const std::string bytes = UserRecordsBytes();
  std::vector<std::int16_t> marks;
  for (std::size_t at = 0; at + formats::kUserRecordLength <= bytes.size(); at += formats::kUserRecordLength) {
    marks.push_back(formats::DecodeUserRecord(std::string_view(bytes).substr(at, formats::kUserRecordLength)).refNumber);
  }
  return marks;
}

std::string QwkChoicesPath() { return DataPath(std::string(formats::kQwkChoicesFile)); }

// Gives nothing when the file cannot be read; the callers then treat the board as having no
// offline marks.
std::optional<formats::QwkChoices> ReadOfflineChoices() {
  const std::optional<std::string> text = platform::ReadWholeFile(QwkChoicesPath());
  if (!text) return std::nullopt;
  return formats::ParseQwkChoices(*text);
}

std::vector<formats::OfflineMark> AllOfflineMarks() {
  std::vector<formats::OfflineMark> marks;
  if (const std::optional<formats::QwkChoices> choices = ReadOfflineChoices()) {
    for (const formats::QwkChoice& choice : choices->callers) marks.push_back({choice.userRecord, choice.mark});
  }
  return marks;
}

// Each caller the plan names takes the offline mark it gives, from his old
// one; his conferences stay.
void MoveOfflineMarks(const formats::SerialRenumbering& plan) {
  std::optional<formats::QwkChoices> choices = ReadOfflineChoices();
  if (!choices) return;
  bool changed = false;
  for (const formats::OfflineMark& old : plan.OldOfflineMarks()) {
    const formats::QwkChoice* found = choices->Find(old.record);
    if (found == nullptr) continue;
    // Worked out from the plan's old mark, not the one in the file, which may have been moved
    // already. Mapping a moved mark a second time could give a different number.
    const std::uint32_t mark = plan.NewOfflineMark(old.mark);
    if (found->mark == mark) continue;
    // A copy, because the found entry belongs to the list that Put changes; it also carries the
    // caller's other choices over.
    formats::QwkChoice choice = *found;
    choice.mark = mark;
    choices->Put(std::move(choice));
    changed = true;
  }
  if (changed) platform::RewriteWholeFile(QwkChoicesPath(), formats::SerializeQwkChoices(*choices), /*ownerOnly=*/true);
}

// Gives every header, mark and the counter its value after the plan,
// whatever it holds now, and puts them on the disk.
void CarryOut(const formats::SerialRenumbering& plan) {
  const std::vector<formats::MessageHeader> headers = AllHeaders();
  for (const formats::SerialMove& move : plan.Moves()) {
    // Slots count from 1, so a slot equal to the header count is still valid; one beyond it has no
    // header to change.
    if (move.slot > static_cast<std::int32_t>(headers.size())) continue;
    formats::MessageHeader header = headers[static_cast<std::size_t>(move.slot) - 1];
    // A slot the plan names is used; one found unused stays so.
    if (header.serial == 0 || header.serial == move.to) continue;
    header.serial = move.to;
    WriteHeaderAt(move.slot, header);
  }
  const std::string users = UserRecordsBytes();
  for (std::size_t i = 0; i < plan.OldMarks().size(); ++i) {
    const std::size_t at = i * formats::kUserRecordLength;
    if (at + formats::kUserRecordLength > users.size()) break;
    std::string record = users.substr(at, formats::kUserRecordLength);
    // The old mark comes from the plan, so a repeated run gets the same answer. With used serials
    // 32760, 32762, 32765 and 32766 renumbered 1 to 4, a mark of 32765 becomes 3, and the same
    // messages stay new.
    const std::int16_t mark = plan.NewMark(plan.OldMarks()[i]);
    if (formats::DecodeUserRecord(record).refNumber == mark) continue;
    formats::SetUserRefNumber(record, mark);
    USERFILE.Write(static_cast<std::int64_t>(i) + 1, record);
  }
  MSGHEADERS.Flush();
  USERFILE.Flush();
  SITE.NEXTMSG = plan.Next();
  WriteConfig();
  MoveOfflineMarks(plan);
  FollowSerialRenumbering(plan);
  // Must stay the last step: until the file is gone, a crash leaves the plan for FinishRenumbering
  // to carry out again.
  platform::RemoveFileDurably(PlanPath());
}

}  // namespace

bool RenumberSerials() {
  // A plan still there is one the start could not read: a second would
  // take the half-renumbered serials for the old ones.
  if (platform::FileExists(PlanPath())) {
    std::fprintf(stderr, "bbs: %s is damaged: the message serials are not renumbered again until it is mended\n",
                 formats::kSerialRenumberingFile);
    return false;
  }
  const std::optional<formats::SerialRenumbering> plan = formats::PlanSerialRenumbering(AllHeaders(), AllMarks(), AllOfflineMarks());
  if (!plan) {
    std::fprintf(stderr,
                 "bbs: the message base holds more than %d messages, too many to renumber their serials; "
                 "delete and purge some\n",
                 formats::kMostMessages);
    return false;
  }
  // Has to come before CarryOut changes anything, since the old serials and marks can afterwards
  // be found only in the plan.
  platform::RewriteWholeFile(PlanPath(), formats::SerializeSerialRenumbering(*plan), true);
  // Logged here and not in CarryOut, so finishing the plan at a later start adds no second entry.
  LogActivity(" Mssg Serials Renumbered, Next #", std::to_string(plan->Next()));
  CarryOut(*plan);
  // The call goes on with the new numbers: the caller's own mark, and the
  // current message if it has a serial.
  USER.URN = plan->NewMark(USER.URN);
  // Slot and serial must both match, so a current serial that is not the one the plan has for that
  // slot is left alone.
  for (const formats::SerialMove& move : plan->Moves()) {
    if (move.slot == MAIL.MNUM && MAIL.MSER == move.from) MAIL.MSER = move.to;
  }
  return true;
}

void FinishRenumbering() {
  const std::optional<std::string> bytes = platform::ReadWholeFile(PlanPath());
  if (!bytes) return;
  const std::optional<formats::SerialRenumbering> plan = formats::ParseSerialRenumbering(*bytes);
  // An unreadable plan is left in place, and while it exists RenumberSerials refuses to make
  // another.
  if (!plan) {
    std::fprintf(stderr, "bbs: %s is damaged: the renumbering of the message serials it holds stays unfinished\n",
                 formats::kSerialRenumberingFile);
    return;
  }
  CarryOut(*plan);
  std::fprintf(stderr, "bbs: the renumbering of the message serials that the last run began is finished\n");
}

}  // namespace bbs
