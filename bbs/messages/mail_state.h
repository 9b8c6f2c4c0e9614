// The state of the message department for one run: the current message,
// the conference tables, the editor's lines and the dialogues' marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/session_part.h"
#include "formats/message_header.h"

namespace bbs {

struct MailValues {
  int MNUM = 0;                   // slot (header record) the current message belongs to
  formats::MessageHeader header;  // the current message, as read or as being filled in
  int MHIGH = 0;                  // highest used slot, set by the statistics pass
  int MAILONLY = 0;               // 1 while the reader shows the caller's own mail only
  // 1: the next statistics pass counts and sets MHIGH without any output,
  // then returns to its caller (the purge recomputing MHIGH); the pass sets
  // it back to 0.
  int QUIETSTAT = 0;
  // KILLREAD ("Y"): a delete started by the reader's K runs; the delete
  // then returns to the reader (its next message) instead of the main menu.
  bool deleteFromReader = false;

  // Message entry.
  int ONEMSG = 0;    // not 0: one message, then back to the caller
  int TOREC = 0;     // addressee's user record, 0 for "ALL"
  int FOUNDREC = 0;  // record found for the addressee
  int ELN = 0;       // the editor's current line
  // The message the reader showed when it started a reply: the reader goes
  // on from it, whichever way the reply ends.
  std::optional<int> replyFrom;

  // The conference tables, loaded from KORVOCON.DAT at every start, and the
  // editor's line table.
  std::vector<std::string> CONFNAME;  // 0..NCONF; 0 is "Private Mail"
  std::vector<int> CONFSEC;           // 0..NCONF; level a caller needs
  std::vector<int> CONFSEL;           // 0..NCONF; 1 = chosen for reading
  std::vector<std::string> ELINE;     // 0..MAXLINES; the message editor's lines

  int editedConference = 0;  // the conference the sysop's editor works on
};

// The current message's fields under the names the board uses for them.
class MailState : public SessionState<MailValues> {
 public:
  std::string& MFROM = header.from;           // 30 characters after a read
  std::string& MTO = header.to;               // 30 characters after a read
  std::string& MDATE = header.date;
  std::string& MTIME = header.time;
  std::int16_t& MCONF = header.conference;    // 1..NCONF public, 0 private, -1 received and marked
  std::string& MSUBJ = header.subject;        // 30 characters after a read
  std::int16_t& MSER = header.serial;         // 0: unused slot
  std::int16_t& MBLK = header.block;          // text block of the lines
};

inline MailState MAIL;

}  // namespace bbs
