#include <optional>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_editor.h"
#include "bbs/messages/serial_renumbering.h"
#include "formats/fields.h"
#include "formats/serial_renumbering.h"
#include "formats/user_record.h"

namespace bbs {

namespace {

// Another user's record, read and written back whole: the current-user
// fields stay as they are.
void RaiseWaitingCount(int record) {
  formats::UserRecord addressee = formats::DecodeUserRecord(USERFILE.Read(record));
  addressee.waiting = formats::ToInt16(addressee.waiting + 1.0);
  USERFILE.Write(record, formats::EncodeUserRecord(addressee));
}

}  // namespace

Step SaveMessage() {
  Show("Please Wait .....");
  // A counter already past the field (a site whose KORVOCFG.DAT says so)
  // has no serial to give: the serials make room first.
  if (SITE.NEXTMSG > formats::kHighestSerial && !RenumberSerials()) {
    CALL.timersOff = false;
    return OutOfSpace();
  }
  MAIL.MSER = formats::ToInt16(SITE.NEXTMSG);
  std::optional<int> block = FindFreeBlock();
  if (!block) {
    CALL.timersOff = false;
    return OutOfSpace();
  }
  MAIL.MBLK = formats::ToInt16(*block);
  WriteMessageLines(*block, std::vector<std::string>(MAIL.ELINE.begin() + 1, MAIL.ELINE.begin() + 1 + SITE.MAXLINES));
  WriteHeader();
  ++SITE.NEXTMSG;
  Show("Message saved");
  if (MAIL.TOREC != 0) RaiseWaitingCount(MAIL.TOREC);
  // The counter past 32,767 would not fit the new-mail marks: the serials
  // start again from 1, and the renumbering writes the counter.
  if (SITE.NEXTMSG <= formats::kHighestSerial || !RenumberSerials()) WriteConfig();
  return LeaveMessageEntry(EntryEnd::kSaved);
}

}  // namespace bbs
