#include "bbs/messages/message_entry.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_editor.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/users/name_index.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {

bool IsBlankName(std::string_view name) {
  return name.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

}  // namespace

Step EnterMessage() {
  Show(" ");
  return Next(AskSubject);
}

Step AskSubject() {
  MAIL.ONEMSG = 0;
  MAIL.TOREC = 0;
  MAIL.replyFrom.reset();
  AskLine("Subject of Message: or <CR> to Exit to Main => ");
  if (CALL.REPLY.empty()) return Next(MainMenu);
  MAIL.MSUBJ = CALL.REPLY;
  if (MAIL.MSUBJ.size() > formats::kHeaderTextLength) {
    Show("Character Limit Exceeded, Retry");
    return Next(EnterMessage);
  }
  return Next(AskAddressee);
}

Step AskAddressee() {
  AskLineUpper("Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ");
  MAIL.MTO = CALL.REPLY.empty() ? "ALL" : CALL.REPLY;
  return Next(CheckAddressee);
}

Step CheckAddressee() {
  if (NamesTheSysop(MAIL.MTO)) {
    MAIL.FOUNDREC = kSysopRecord;
    return Next(MessageEditor);
  }
  if (MAIL.MTO.size() > formats::kHeaderTextLength) {
    Show("Character Limit Exceeded, Retry");
    return Next(AskSubject);
  }
  if (MAIL.MTO == "ALL") {
    // A reply whose addressee was retyped as ALL must not count for the
    // user of an earlier message.
    MAIL.TOREC = 0;
    return Next(ChooseConference);
  }
  Show(" ");
  return Next(VerifyAddressee);
}

Step VerifyAddressee() {
  // The reader starts a reply here with MNUM on the message it showed;
  // nothing moves MNUM before the free-slot search.
  if (MAIL.ONEMSG != 0) MAIL.replyFrom = MAIL.MNUM;
  // A message from the network was written by no user of this board: the
  // reply goes back to its sender through the network.
  if (MAIL.replyFrom && NetworkLinkOf(HeaderAt(*MAIL.replyFrom).serial) != nullptr) {
    MAIL.FOUNDREC = 0;
    return Next(MessageEditor);
  }
  Show("Please wait.....Verifying User !" + CALL.CR);
  // The exact stored name: typed, or space-filled to 30 by a reply.
  const std::string wanted = formats::Unpadded(MAIL.MTO);
  for (const formats::NameIndexEntry& entry : ReadNameIndex()) {
    const std::string name = formats::Unpadded(entry.name);
    if (name.empty() || name != wanted) continue;
    MAIL.FOUNDREC = static_cast<int>(entry.record);
    return Next(MessageEditor);
  }
  Show("Non-User or Re-spell name." + kBEL + CALL.CR);
  return Next(AskAddressee);
}

Step MessageEditor() {
  MAIL.TOREC = MAIL.FOUNDREC;
  MAIL.MFROM = USER.UNM;
  if (MAIL.TOREC != 0) {
    formats::UserRecord addressee = formats::DecodeUserRecord(USERFILE.Read(MAIL.TOREC));
    // The stored name replaces what was typed; a record nobody holds yet
    // (the sysop's before his registration) keeps the typed name.
    if (!IsBlankName(addressee.name)) MAIL.MTO = addressee.name;
  }
  MAIL.MDATE = platform::DateText();
  MAIL.MTIME = platform::TimeText();
  MAIL.MCONF = 0;
  MAIL.MSER = formats::ToInt16(SITE.NEXTMSG);
  return Next(ChooseConference);
}

Step ChooseConference() {
  for (;;) {
    AskLineUpper("Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
    if (CALL.REPLY.empty()) return LeaveMessageEntry(EntryEnd::kBeforeLines);
    if (CALL.REPLY.find('L') != std::string::npos) {
      Show(" ");
      Show("Conferences Available" + CALL.CR);
      int last = std::min<int>(SITE.NCONF, static_cast<int>(MAIL.CONFNAME.size()) - 1);
      for (int i = 0; i <= last; ++i) {
        if (USER.USL >= MAIL.CONFSEC[i]) Show(formats::NumberDisplay(i) + " -- " + MAIL.CONFNAME[i]);
      }
      Show(" ");
      continue;
    }
    double value = formats::LeadingNumber(CALL.REPLY);
    if (value < 0 || value > SITE.NCONF || value > static_cast<double>(MAIL.CONFSEC.size()) - 1) {
      Show(" ");
      Show("No Such Conference #");
      continue;
    }
    int conference = formats::ToInt16(value);
    Show(" ");
    if (USER.USL < MAIL.CONFSEC[conference]) {
      Show("Need Higher Security");
      continue;
    }
    Show("Conference : " + MAIL.CONFNAME[conference]);
    MAIL.MFROM = USER.UNM;
    MAIL.MDATE = platform::DateText();
    MAIL.MTIME = platform::TimeText();
    MAIL.MCONF = conference;
    MAIL.MSER = formats::ToInt16(SITE.NEXTMSG);
    return Next(TakeFreeSlot);
  }
}

Step TakeFreeSlot() {
  std::optional<int> slot = FindFreeSlot();
  // A free slot always has a free block while the files agree; checking
  // both here keeps a caller from typing a message that cannot be saved.
  if (!slot || SITE.MAXLINES < 1 || !FindFreeBlock()) return OutOfSpace();
  MAIL.MNUM = *slot;
  return Next(BeginLineEntry);
}

Step OutOfSpace() {
  Show("Sorry, out of Space");
  MAIL.replyFrom.reset();
  return Next(MainMenu);
}

Step LeaveMessageEntry(EntryEnd how) {
  if (how != EntryEnd::kBeforeLines) CALL.timersOff = false;
  bool handBack = MAIL.ONEMSG != 0 || (how == EntryEnd::kSaved && MAIL.MAILONLY == 1);
  if (!handBack) return Next(EnterMessage);
  if (MAIL.replyFrom) MAIL.MNUM = *MAIL.replyFrom;
  MAIL.replyFrom.reset();
  return Return(MainMenu);
}

}  // namespace bbs
