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
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_editor.h"
#include "bbs/users/name_index.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/user_record.h"
#include "platform/clock.h"

namespace bbs {

namespace {

inline constexpr std::size_t kFieldWidth = 30;
inline constexpr std::string_view kSysopPrefix = "SYSOP";
inline constexpr int kSysopRecord = 1;

// The message the reader showed when it started a reply: the reader goes
// on from it, whichever way the reply ends.
std::optional<int> replyFrom;

std::string_view WithoutTrailingSpaces(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool IsBlankName(std::string_view name) {
  return name.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

}  // namespace

Step EnterMessage() {
  Show(" ");
  return Next(AskSubject);
}

Step AskSubject() {
  ONEMSG = 0;
  TOREC = 0;
  replyFrom.reset();
  AskLine("Subject of Message: or <CR> to Exit to Main => ");
  if (REPLY.empty()) return Next(MainMenu);
  MSUBJ = REPLY;
  if (MSUBJ.size() > kFieldWidth) {
    Show("Character Limit Exceeded, Retry");
    return Next(EnterMessage);
  }
  return Next(AskAddressee);
}

Step AskAddressee() {
  AskLineUpper("Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ");
  MTO = REPLY.empty() ? "ALL" : REPLY;
  return Next(CheckAddressee);
}

Step CheckAddressee() {
  if (std::string_view(MTO).substr(0, kSysopPrefix.size()) == kSysopPrefix) {
    FOUNDREC = kSysopRecord;
    return Next(MessageEditor);
  }
  if (MTO.size() > kFieldWidth) {
    Show("Character Limit Exceeded, Retry");
    return Next(AskSubject);
  }
  if (MTO == "ALL") {
    // A reply whose addressee was retyped as ALL must not count for the
    // user of an earlier message.
    TOREC = 0;
    return Next(ChooseConference);
  }
  Show(" ");
  return Next(VerifyAddressee);
}

Step VerifyAddressee() {
  // The reader starts a reply here with MNUM on the message it showed;
  // nothing moves MNUM before the free-slot search.
  if (ONEMSG != 0) replyFrom = MNUM;
  Show("Please wait.....Verifying User !" + CR);
  // The exact stored name: typed, or space-filled to 30 by a reply.
  std::string_view wanted = WithoutTrailingSpaces(MTO);
  for (const formats::NameIndexEntry& entry : ReadNameIndex()) {
    std::string_view name = WithoutTrailingSpaces(entry.name);
    if (name.empty() || name != wanted) continue;
    FOUNDREC = static_cast<int>(entry.record);
    return Next(MessageEditor);
  }
  Show("Non-User or Re-spell name." + kBEL + CR);
  return Next(AskAddressee);
}

Step MessageEditor() {
  TOREC = FOUNDREC;
  formats::UserRecord addressee = formats::DecodeUserRecord(USERFILE.Read(TOREC));
  MFROM = UNM;
  // The stored name replaces what was typed; a record nobody holds yet
  // (the sysop's before his registration) keeps the typed name.
  if (!IsBlankName(addressee.name)) MTO = addressee.name;
  MDATE = platform::DateText();
  MTIME = platform::TimeText();
  MCONF = 0;
  MSER = NEXTMSG;
  return Next(ChooseConference);
}

Step ChooseConference() {
  for (;;) {
    AskLineUpper("Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
    if (REPLY.empty()) return LeaveMessageEntry(EntryEnd::kBeforeLines);
    if (REPLY.find('L') != std::string::npos) {
      Show(" ");
      Show("Conferences Available" + CR);
      int last = std::min<int>(NCONF, static_cast<int>(CONFNAME.size()) - 1);
      for (int i = 0; i <= last; ++i) {
        if (USL >= CONFSEC[i]) Show(formats::NumberDisplay(i) + " -- " + CONFNAME[i]);
      }
      Show(" ");
      continue;
    }
    double value = formats::LeadingNumber(REPLY);
    if (value < 0 || value > NCONF || value > static_cast<double>(CONFSEC.size()) - 1) {
      Show(" ");
      Show("No Such Conference #");
      continue;
    }
    int conference = formats::ToInt16(value);
    Show(" ");
    if (USL < CONFSEC[conference]) {
      Show("Need Higher Security");
      continue;
    }
    Show("Conference : " + CONFNAME[conference]);
    MFROM = UNM;
    MDATE = platform::DateText();
    MTIME = platform::TimeText();
    MCONF = conference;
    MSER = NEXTMSG;
    return Next(TakeFreeSlot);
  }
}

Step TakeFreeSlot() {
  std::optional<int> slot = FindFreeSlot();
  // A free slot always has a free block while the files agree; checking
  // both here keeps a caller from typing a message that cannot be saved.
  if (!slot || MAXLINES < 1 || !FindFreeBlock()) return OutOfSpace();
  MNUM = *slot;
  return Next(BeginLineEntry);
}

Step OutOfSpace() {
  Show("Sorry, out of Space");
  replyFrom.reset();
  return Next(MainMenu);
}

Step LeaveMessageEntry(EntryEnd how) {
  if (how != EntryEnd::kBeforeLines) TIMEROFF = 0;
  bool handBack = ONEMSG != 0 || (how == EntryEnd::kSaved && MAILONLY == 1);
  if (!handBack) return Next(EnterMessage);
  if (replyFrom) MNUM = *replyFrom;
  replyFrom.reset();
  return Return(MainMenu);
}

}  // namespace bbs
