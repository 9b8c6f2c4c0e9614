/*
 * Stores the message being entered through StoreMessage and ends the entry either as saved or as
 * out of space; a reply to a network message also gets a link under its new serial.
 */
#include <optional>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_editor.h"
#include "bbs/messages/message_store.h"
#include "bbs/messages/net_link_file.h"
#include "formats/fields.h"

namespace bbs {

Step SaveMessage() {
  Show("Please Wait .....");
  // A reply to a network message: the scan sends it to the sender, with
  // the MSGID it answers.
  std::optional<formats::NetLink> answered;
  if (MAIL.replyFrom) {
    // Looked up and copied before the store, because StoreMessage can renumber the serials and the
    // link is found by the parent's serial.
    if (const formats::NetLink* parent = NetworkLinkOf(HeaderAt(*MAIL.replyFrom).serial)) answered = *parent;
  }
  const std::optional<StoredMessage> stored =
      StoreMessage(MAIL.MNUM, MAIL.header,
                   std::vector<std::string>(MAIL.ELINE.begin() + 1, MAIL.ELINE.begin() + 1 + SITE.MAXLINES),
                   MAIL.TOREC);
  if (!stored) {
    CALL.timersOff = false;
    return OutOfSpace();
  }
  if (answered) {
    // The serial comes from `stored`, not from NEXTMSG, since a renumbering inside StoreMessage
    // can change both.
    SiteNetLinks().Put({static_cast<std::uint32_t>(stored->serial), formats::NetLinkKind::kSent, answered->origin,
                        "", answered->msgId});
    SaveSiteNetLinks();
  }
  MAIL.MSER = formats::ToInt16(stored->serial);
  MAIL.MBLK = formats::ToInt16(stored->block);
  Show("Message saved");
  return LeaveMessageEntry(EntryEnd::kSaved);
}

}  // namespace bbs
