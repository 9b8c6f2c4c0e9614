/*
 * Runs the purge, the header editor and the marking of old messages as scripted caller sessions
 * against a small message base, then compares the screen text and the raw header and text files
 * with expected bytes. A test stores messages, takes a snapshot of the files, queues keys to be
 * typed after named prompts, and runs one dialogue until it waits at a prompt. Expected files are
 * built from the snapshot by clearing, unmarking or marking single slots, so a byte changed
 * elsewhere fails too. The snapshot must be read before the run, because the dialogues rewrite the
 * same files. Message state in MAIL is shared with the code under test.
 */
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_maintenance.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "formats/message_header.h"
#include "formats/site_files.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kSysopPrompt;

// These texts repeat the dialogues' output to the letter. The script ties typed keys to them, so
// new wording in a dialogue has to be carried over here.
const std::string kContinue = "Do you wish to continue (Y/N) ? ";
const std::string kHeaderPrompt = "Message Header Number to Edit => ";
const std::string kFieldPrompt = "Line Number, (L)ist, (S)ave, or (Q)uit => ";
const std::string kMarkPrompt = "Mark to Delete Msgs On or Before :(MM-DD-YYYY) > ";
const std::string kStage1 = "Stage 1 completed ..... Please Wait";
const std::string kStage2 = "Stage 2 completed...... Returning to BBS";
constexpr int kLines = 4;  // lines of a message block
// One freed block: every byte of its four text lines is 0xFF.
const std::string kFreeBlock(kLines * formats::kMessageTextLength, '\xFF');

// One message to store. Conference -1 means marked for deletion, 0 is private mail, and 1 is the
// conference shown as General. The date comes last with a default, so most entries can leave it
// out.
struct Stored {
  std::string from, to;
  int conference;
  std::string subject;
  std::vector<std::string> lines;
  std::string date = "01-02-1991";
};

// Holds a five-slot base and a caller whose level of 6000 passes the checks of all three
// dialogues.
class Upkeep : public ::testing::Test {
 protected:
  Upkeep() : session_(BoardSession::Who::kCaller, Options()) {
    session_.LogOn(session_.AddUser("THE OPERATOR", "PW", 6000));
  }
  static doubles::SiteOptions Options() {
    doubles::SiteOptions options;
    options.maxLines = kLines;
    // Five slots let five messages fill the base, while three messages leave slot 4 unused for the
    // editor's "No such message" case.
    options.maxMessages = 5;
    return options;
  }
  // Stores the messages in order, so the first lands in slot 1. The date and time are then
  // overwritten with fixed values, since the tests compare whole headers and screen lines.
  void Put(const std::vector<Stored>& messages) {
    for (const Stored& message : messages) {
      session_.PutMessage(message.from, message.to, message.conference, message.subject, message.lines);
      // MAIL.MHIGH is the slot of the message just stored, so the header has to be fetched before
      // the next one goes in.
      formats::MessageHeader header = HeaderAt(MAIL.MHIGH);
      header.date = message.date;
      header.time = "12:34:56";
      WriteHeaderAt(MAIL.MHIGH, header);
    }
  }
  // Queues keys and returns their index for Shown. Keys queued directly through session_.script()
  // are not counted in typed_, so a later call here would return an index that is too low.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }
  std::string Headers() const { return session_.site().Read(formats::kMessageHeaderFile); }
  std::string Text() const { return session_.site().Read(formats::kMessageTextFile); }
  // Slots count from 1, as message numbers do: slot 3 starts two header lengths into the file.
  static std::string Slot(const std::string& headers, int slot) {
    return headers.substr((slot - 1) * formats::kMessageHeaderLength, formats::kMessageHeaderLength);
  }
  // Blocks count from 0, unlike slots, so in a freshly filled base message 2 has its text in block
  // 1. The text is taken by value and the snapshot stays intact.
  static std::string WithBlockFree(std::string text, int block) {
    return text.replace(block * kFreeBlock.size(), kFreeBlock.size(), kFreeBlock);
  }

  BoardSession session_;
  // Index the next call of Type returns; it has to stay in step with the script's own count.
  std::size_t typed_ = 0;
};

formats::MessageHeader Decoded(const std::string& slot) { return formats::DecodeMessageHeader(slot); }

// A header as the purge frees it: no serial, conference 0, no sender or
// addressee; date, time, subject and block kept.
std::string Cleared(const std::string& slot) {
  formats::MessageHeader header = Decoded(slot);
  header.serial = 0;
  header.conference = 0;
  header.from.clear();
  header.to.clear();
  return formats::EncodeMessageHeader(header);
}

// A slot a message moved away from: serial and conference 0, the rest kept.
std::string Unused(const std::string& slot) {
  formats::MessageHeader header = Decoded(slot);
  header.serial = 0;
  header.conference = 0;
  return formats::EncodeMessageHeader(header);
}

// The slot as the editor or the marking of old messages leaves it: just the conference changes,
// while serial and block stay, so a later purge can still free the text.
std::string MarkedSlot(const std::string& slot) {
  formats::MessageHeader header = Decoded(slot);
  header.conference = -1;
  return formats::EncodeMessageHeader(header);
}

// Messages 2 and 4 are marked, so a purge has gaps to close both in the middle and near the end.
const std::vector<Stored> kFive = {
    {"ANN ADAMS", "ALL", 1, "First", {"One", "of five"}},
    {"BOB BROWN", "ALL", -1, "Second", {"Two"}},
    {"ANN ADAMS", "BOB BROWN", 0, "Third", {"Three"}},
    {"BOB BROWN", "ALL", -1, "Fourth", {"Four"}},
    {"CARL", "ALL", 1, "Fifth", {"Five", "and last"}, "06-15-1990"},
};

// The old messages 1, 3 and 5 move up with their serials and blocks, the
// slots left behind are unused, the texts of 2 and 4 are freed. The slot
// left behind by 5 still names its block: marking it and purging again
// must not free the text of the message that moved.
TEST_F(Upkeep, ThePurgeCompactsTheHeadersAndFreesTheMarkedBlocksOnly) {
  Put(kFive);
  const std::string headers = Headers();
  const std::string text = Text();
  std::vector<std::string> old{""};
  for (int slot = 1; slot <= 5; ++slot) old.push_back(Slot(headers, slot));
  // The refusal leads to the sysop menu, where "d" starts the purge a second time; the files are
  // compared after both passes.
  const std::size_t no = Type("n", kContinue);
  Type("d", kSysopPrompt);
  const std::size_t yes = Type("y", kContinue);
  EXPECT_TRUE(session_.Run(PurgeMessages).atPrompt);
  EXPECT_EQ(session_.script().Caller().rfind("This command will delete all messages" + kLine +
                                                 "that have been flagged for deletion" + kLine + kContinue,
                                             0),
            0u);
  EXPECT_EQ(Shown(no).rfind("No" + kLine, 0), 0u);
  EXPECT_EQ(Shown(yes).rfind("Yes" + kLine + "Please wait... This could take a while" + kLine + kStage1 + kLine, 0),
            0u)
      << Shown(yes);
  // Slots 4 and 5 end up unused, so the purge must not report stage 2.
  EXPECT_EQ(Shown(yes).find(kStage2), std::string::npos);
  EXPECT_NE(Shown(yes).find(kSysopPrompt), std::string::npos);
  // Slot 2 takes message 3, which leaves slot 3 free for message 5. Slot 4 keeps what the purge
  // cleared, and slot 5 keeps sender, addressee and block of the message that left it.
  EXPECT_EQ(Headers(), old[1] + old[3] + old[5] + Cleared(old[4]) + Unused(old[5]));
  EXPECT_EQ(Text(), WithBlockFree(WithBlockFree(text, 1), 3));
  EXPECT_EQ(MAIL.MHIGH, 3);

  // Slot 5 now has serial 0, conference -1 and block 4, the block that message 5 uses from slot 3.
  // The purge skips the block because the serial is 0, but still clears the names.
  WriteHeaderAt(5, Decoded(MarkedSlot(Unused(old[5]))));
  session_.script().Type("y", kContinue);
  EXPECT_TRUE(session_.Run(PurgeMessages).atPrompt);
  EXPECT_EQ(Headers(), old[1] + old[3] + old[5] + Cleared(old[4]) + Cleared(Unused(old[5])));
  EXPECT_EQ(Text(), WithBlockFree(WithBlockFree(text, 1), 3));
  EXPECT_EQ(MAIL.MHIGH, 3);
}

// A full base with every other message marked: each stage writes its
// slots in one run and the freed blocks with the live ones between them in
// another, and the files come out as the slot-by-slot purge leaves them.
TEST(PurgeWrites, GoInRuns) {
  constexpr int kSlots = 200;
  doubles::SiteOptions options;
  options.maxLines = kLines;
  options.maxMessages = kSlots;
  BoardSession session(BoardSession::Who::kCaller, options);
  session.LogOn(session.AddUser("THE OPERATOR", "PW", 6000));
  for (int n = 1; n <= kSlots; ++n) {
    // Odd numbers are marked, so freed and live blocks alternate through the whole text file.
    session.PutMessage("ANN ADAMS", "ALL", n % 2 == 1 ? -1 : 1, "Number " + std::to_string(n), {"Line", "two"});
  }
  const std::string headers = session.site().Read(formats::kMessageHeaderFile);
  std::string text = session.site().Read(formats::kMessageTextFile);
  std::string kept;
  std::string cleared;
  for (int n = 1; n <= kSlots; ++n) {
    const std::string slot = headers.substr((n - 1) * formats::kMessageHeaderLength, formats::kMessageHeaderLength);
    if (n % 2 == 0) {
      kept += slot;
      // The slot the message left keeps it, unused.
      formats::MessageHeader left = formats::DecodeMessageHeader(slot);
      left.serial = 0;
      left.conference = 0;
      // The 100 kept messages fill slots 1 to 100, so what was left in those slots is overwritten.
      // Slots 101 to 200 alone still show a cleared or vacated header.
      if (n > kSlots / 2) cleared += formats::EncodeMessageHeader(left);
    } else {
      // Message n was stored in block n - 1.
      text.replace((n - 1) * kFreeBlock.size(), kFreeBlock.size(), kFreeBlock);
      formats::MessageHeader gone = formats::DecodeMessageHeader(slot);
      gone.serial = 0;
      gone.conference = 0;
      gone.from.clear();
      gone.to.clear();
      if (n > kSlots / 2) cleared += formats::EncodeMessageHeader(gone);
    }
  }
  // The counters already include the writes that stored the messages, so the difference is what
  // counts.
  const std::uint64_t writes = MSGHEADERS.WriteCount() + MSGTEXT.WriteCount();
  session.script().Type("y", kContinue);
  EXPECT_TRUE(session.Run(PurgeMessages).atPrompt);
  EXPECT_EQ(session.site().Read(formats::kMessageHeaderFile), kept + cleared);
  EXPECT_EQ(session.site().Read(formats::kMessageTextFile), text);
  // One write for the cleared headers, one for the freed blocks and one for the compacted headers.
  // Writing slot by slot would take hundreds.
  EXPECT_LE(MSGHEADERS.WriteCount() + MSGTEXT.WriteCount() - writes, 3u);
}

// The parameter tells whether the fifth and last message is marked.
class StageTwo : public Upkeep, public ::testing::WithParamInterface<bool> {};

// The compaction's line comes only when the last slot stays in use.
TEST_P(StageTwo, EndsWithItsLineOnlyWhenTheLastSlotIsInUse) {
  const bool lastMarked = GetParam();
  std::vector<Stored> five;
  for (int n = 1; n <= 5; ++n) five.push_back({"ANN ADAMS", "ALL", 1, "Number " + std::to_string(n), {"x"}});
  if (lastMarked) five[4].conference = -1;
  Put(five);
  std::string headers = Headers();
  std::string text = Text();
  session_.script().Type("y", kContinue);
  EXPECT_TRUE(session_.Run(PurgeMessages).atPrompt);
  // With nothing marked, no slot is unused and the second line follows the first directly. With
  // slot 5 marked, it stays unused and the line is missing.
  EXPECT_EQ(session_.script().CallerAfter(0).find(kStage1 + kLine + kStage2 + kLine) != std::string::npos,
            !lastMarked);
  EXPECT_EQ(MAIL.MHIGH, lastMarked ? 4 : 5);
  if (lastMarked) {
    // Nothing lies behind slot 5 to move down, so the first four slots keep their bytes.
    headers = headers.substr(0, 4 * formats::kMessageHeaderLength) + Cleared(Slot(headers, 5));
    text = WithBlockFree(text, 4);
  }
  EXPECT_EQ(Headers(), headers);
  EXPECT_EQ(Text(), text);
}

INSTANTIATE_TEST_SUITE_P(LastMarked, StageTwo, ::testing::Bool());

// The header editor shows the fields, takes each edit, and writes them
// only on S; a conference from -1 to NCONF alone is taken.
TEST_F(Upkeep, TheHeaderEditorWritesOnSaveOnly) {
  Put({kFive[0], {"BOB BROWN", "ALL", 1, "Second", {"Two"}}, kFive[2]});
  const std::string headers = Headers();
  // Both 0 and 6 lie outside 1 to 5 and lead back to the sysop menu, where "m" opens the editor
  // again.
  Type("0\r", kHeaderPrompt);
  Type("m", kSysopPrompt);
  Type("6\r", kHeaderPrompt);
  const std::size_t start = Type("m", kSysopPrompt);
  // Slot 4 is within range but has serial 0, so the editor asks for another number without going
  // through the menu.
  const std::size_t unused = Type("4\r", kHeaderPrompt);
  const std::size_t shown = Type("3\r", kHeaderPrompt);
  // A key that matches no choice just brings the prompt back.
  const std::size_t other = Type("7", kFieldPrompt);
  for (auto [key, prompt, reply] :
       {std::tuple{"1", "From     : ", "nobody"}, std::tuple{"2", "To       : ", "x"},
        std::tuple{"3", "Date     : ", "02-03-1992"}, std::tuple{"4", "Time     : ", "01:02:03"},
        std::tuple{"6", "Subject  : ", "Mixed Case"}, std::tuple{"5", "Confernc.: ", "1"}}) {
    Type(key, kFieldPrompt);
    Type(std::string(reply) + "\r", prompt);
  }
  const std::size_t list = Type("l", kFieldPrompt);
  // Leaving without saving drops all six edits to message 3, which the file comparison at the end
  // confirms.
  const std::size_t quit = Type("q", kFieldPrompt);
  Type("m", kSysopPrompt);
  Type("2\r", kHeaderPrompt);
  // Both values lie just outside the accepted range of -1 to 2 and must leave the conference at
  // General.
  for (const char* conference : {"3\r", "-2\r"}) {  // NCONF is 2
    Type("5", kFieldPrompt);
    Type(conference, "Confernc.: ");
  }
  const std::size_t kept = Type("l", kFieldPrompt);
  Type("5", kFieldPrompt);
  // The lowest accepted value, which marks the message for deletion.
  Type("-1\r", "Confernc.: ");
  const std::size_t marked = Type("l", kFieldPrompt);
  const std::size_t save = Type("s", kFieldPrompt);
  EXPECT_TRUE(session_.Run(EditHeader).atPrompt);

  EXPECT_EQ(session_.script().Caller().rfind("Messages start at #1 and end at # 3\r\n" + kLine + kHeaderPrompt, 0), 0u);
  EXPECT_NE(Shown(0).find(kSysopPrompt), std::string::npos);
  EXPECT_NE(Shown(2).find(kSysopPrompt), std::string::npos);
  EXPECT_EQ(Shown(start).rfind("Edit Mssg Hdr" + kLine, 0), 0u) << Shown(start);
  EXPECT_EQ(Shown(unused), "4\r\n\r \r\r\n\rNo such message\a" + kLine +
                               "Messages start at #1 and end at # 3\r\n" + kLine + kHeaderPrompt);
  EXPECT_EQ(Shown(shown), "3\r\n\r \r\r\n\r    Message   #: 3" + kLine + "(1) From       : ANN ADAMS" + kLine +
                              "(2) To         : BOB BROWN" + kLine + "(3) Date       : 01-02-1991" + kLine +
                              "(4) Time       : 12:34:56" + kLine + "(5) Conference : Private Mail" + kLine +
                              "(6) Subject    : Third" + kLine + "    Reference #: 3" + kLine + " " + kLine +
                              kFieldPrompt);
  EXPECT_EQ(Shown(other), " " + kLine + kFieldPrompt);
  // Sender and addressee come back in capitals, while the subject keeps its case.
  EXPECT_EQ(Shown(list), "List" + kLine + " " + kLine + "    Message   #: 3" + kLine + "(1) From       : NOBODY" +
                             kLine + "(2) To         : X" + kLine + "(3) Date       : 02-03-1992" + kLine +
                             "(4) Time       : 01:02:03" + kLine + "(5) Conference : General" + kLine +
                             "(6) Subject    : Mixed Case" + kLine + "    Reference #: 3" + kLine + " " + kLine +
                             kFieldPrompt);
  EXPECT_EQ(Shown(quit).rfind("Quit" + kLine, 0), 0u);
  EXPECT_NE(Shown(kept).find("(5) Conference : General" + kLine), std::string::npos) << Shown(kept);
  EXPECT_NE(Shown(marked).find("(5) Conference : Received & Marked for Deletion" + kLine), std::string::npos);
  EXPECT_EQ(Shown(save).rfind("Save" + kLine, 0), 0u);
  // Slot 2 differs in its conference alone; slot 3 is as it was before the abandoned edits.
  EXPECT_EQ(Headers(),
            Slot(headers, 1) + MarkedSlot(Slot(headers, 2)) + headers.substr(2 * formats::kMessageHeaderLength));
}

// Mark-old checks the date typed, asks, and marks every slot dated on or
// before it: private and already marked ones too, never a slot without a
// date.
TEST_F(Upkeep, MarkOldChecksTheDateAndMarksEverySlotUpToIt) {
  // The cut-off will be 12-31-1990. Compared as plain text, "01-02-1991" would sort before it, so
  // slot 2 staying unmarked shows that the year counts first. Slot 3 falls on the day itself and
  // is marked.
  Put({{"ANN ADAMS", "ALL", 1, "June", {"x"}, "06-15-1990"},
       {"ANN ADAMS", "ALL", 1, "January", {"x"}, "01-02-1991"},
       {"ANN ADAMS", "BOB", 0, "Private, on the day", {"x"}, "12-31-1990"},
       {"ANN ADAMS", "ALL", -1, "Marked already", {"x"}, "01-01-1980"}});
  const std::string headers = Headers();
  std::vector<std::size_t> refused;
  // One date for each complaint, in the order of the list of problems below: month, day, year and
  // format.
  for (const char* date : {"13-01-1990", "01-32-1990", "01-01-1800", "1-1-1990"}) {
    refused.push_back(Type(std::string(date) + "\r", kMarkPrompt));
  }
  // A valid date later than all the messages, then refused. Had it marked anything, slot 2 would
  // show it at the end.
  const std::size_t thisCentury = Type("01-01-2000\r", kMarkPrompt);
  const std::size_t no = Type("n", "Are you sure (Y/N) ? ");
  Type("t", kSysopPrompt);
  Type("12-31-1990\r", kMarkPrompt);
  Type("y", "Are you sure (Y/N) ? ");
  EXPECT_TRUE(session_.Run(MarkOldMessages).atPrompt);

  const std::vector<std::string> problems = {"Improper Month...Try Again", "Improper Date....Try Again",
                                             "Improper Year....Try Again", "Wrong Format, Try Again !"};
  for (std::size_t i = 0; i < refused.size(); ++i) {
    // Skips the echo of the typed date, which ends at the first "\r\n\r", and compares what
    // follows.
    EXPECT_EQ(Shown(refused[i]).substr(Shown(refused[i]).find("\r\n\r") + 3),
              problems[i] + kLine + " " + kLine + kMarkPrompt);
  }
  EXPECT_EQ(Shown(thisCentury), "01-01-2000\r\n\rMark for Delete all Msg On or before 01-01-2000." + kLine + " " +
                                    kLine + "Are you sure (Y/N) ? ");
  EXPECT_EQ(Shown(no).rfind("No" + kLine, 0), 0u);
  // The never-used slot 5 has no date and stays as it was.
  EXPECT_EQ(Headers(), MarkedSlot(Slot(headers, 1)) + Slot(headers, 2) + MarkedSlot(Slot(headers, 3)) +
                           headers.substr(3 * formats::kMessageHeaderLength));
}

// One dialogue, the caller's level, and whether that level lets the caller in.
struct Access {
  StepRoutine dialogue;
  int level;
  bool allowed;
};

class SysopOnly : public ::testing::TestWithParam<Access> {};

// Below its level a remote caller is back at the sysop menu at once.
TEST_P(SysopOnly, BelowItsLevelGoesBackAtOnce) {
  BoardSession session;
  session.LogOn(session.AddUser("THE OPERATOR", "PW", GetParam().level));
  // No keys are queued: an admitted caller stops at the dialogue's first question, a refused one
  // at the sysop prompt.
  EXPECT_TRUE(session.Run(GetParam().dialogue).atPrompt);
  const std::string shown = session.script().Caller();
  EXPECT_EQ(shown.find(kSysopPrompt) != std::string::npos, !GetParam().allowed) << shown;
}

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case in
// words, so it has to stay in the namespace of Access.
void PrintTo(const Access& access, std::ostream* out) {
  *out << (access.dialogue == PurgeMessages ? "purge" : access.dialogue == EditHeader ? "header editor" : "mark old")
       << " at level " << access.level;
}

// Each pair sits on both sides of a limit: 5000 for the purge and the marking of old messages,
// 4990 for the header editor.
INSTANTIATE_TEST_SUITE_P(Levels, SysopOnly,
                         ::testing::Values(Access{PurgeMessages, 4999, false}, Access{PurgeMessages, 5000, true},
                                           Access{EditHeader, 4989, false}, Access{EditHeader, 4990, true},
                                           Access{MarkOldMessages, 4999, false},
                                           Access{MarkOldMessages, 5000, true}));

}  // namespace
}  // namespace bbs
