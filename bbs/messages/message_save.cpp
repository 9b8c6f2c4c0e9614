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
#include "formats/fields.h"

namespace bbs {

Step SaveMessage() {
  Show("Please Wait .....");
  const std::optional<StoredMessage> stored =
      StoreMessage(MAIL.MNUM, MAIL.header,
                   std::vector<std::string>(MAIL.ELINE.begin() + 1, MAIL.ELINE.begin() + 1 + SITE.MAXLINES),
                   MAIL.TOREC);
  if (!stored) {
    CALL.timersOff = false;
    return OutOfSpace();
  }
  MAIL.MSER = formats::ToInt16(stored->serial);
  MAIL.MBLK = formats::ToInt16(stored->block);
  Show("Message saved");
  return LeaveMessageEntry(EntryEnd::kSaved);
}

}  // namespace bbs
