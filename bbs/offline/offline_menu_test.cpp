// Offline mail in-process: the packet a caller gets and where his mark
// goes, the conferences he chooses, and the replies taken in or refused
// whole. The transfers themselves run through the real driver in the
// end-to-end test.
#include "bbs/offline/offline_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/offline/offline_files.h"
#include "bbs/offline/packet_builder.h"
#include "bbs/offline/reply_import.h"
#include "formats/qwk_index.h"
#include "formats/qwk_messages.h"
#include "formats/user_record.h"
#include "formats/zip_archive.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;

// The prompts of the dialogue, character for character. The scripts name the prompt that each
// typed key answers, so a change of wording there must be made here too.
const std::string kOfflinePrompt = "(D)ownload packet, (U)pload replies, (C)hoose conferences, (Q)uit => ";
const std::string kProtocol = "Select [X]modem, [Y]modem, [Z]modem, or [A]bort : ";

// A built packet opened again: the files by name, and the messages decoded from MESSAGES.DAT in
// their order there.
struct Packet {
  std::map<std::string, std::string> files;
  // Each header block of MESSAGES.DAT: conference, to, subject, text.
  struct Message {
    int conference;
    std::string to, subject, text;
  };
  std::vector<Message> messages;
};

// Reads a fixed-width field without its trailing blanks. A blank field comes out empty, since npos
// + 1 wraps to 0.
std::string Field(std::string_view block, std::size_t at, std::size_t length) {
  std::string text(block.substr(at, length));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A board with two users of the same level, where Joe is logged on and Jane is the other party.
// Most checks go around the dialogue and call the builder and the importer directly, so no
// transfer is needed.
class OfflineMail : public ::testing::Test {
 protected:
  OfflineMail() {
    session_.site().Write("OFFLINE.CFG", "bbsid = KORVO\r\n");
    jane_ = session_.AddUser("JANE DOE", "PW", 100);
    joe_ = session_.AddUser("JOE CALLER", "PW", 100);
    session_.LogOn(joe_);
  }

  // The packet as the dialogue builds it; `received` as the driver's
  // success reports it.
  BuiltPacket Download(bool received = true) {
    built_ = BuildPacket(ChoiceOf(ReadQwkChoices()), ReadOfflineSettings());
    // Follows the rule of the dialogue: the mark moves only for a packet that held messages and
    // arrived.
    if (received && built_.messages > 0) RecordPacketSent(ChoiceOf(ReadQwkChoices()), built_);
    return built_;
  }
  ReplyOutcome SendReplies(const std::string& bytes) {
    // The importer's conference changes land in this copy and are dropped with it, so only saved
    // messages and the record of seen replies outlast the call.
    formats::QwkChoice choice = ChoiceOf(ReadQwkChoices());
    return ImportReplies(bytes, ReadOfflineSettings(), choice);
  }

  // Opens the packet of the last Download, so a test must call that first. It may be called
  // repeatedly, as it reads built_ without changing it.
  Packet Sent() {
    Packet packet;
    const formats::ZipReadResult read = formats::ReadZip(built_.zip);
    EXPECT_TRUE(read.ok()) << read.error;
    for (const formats::ZipEntry& entry : read.entries) packet.files[entry.name] = entry.data;
    const std::string& dat = packet.files["MESSAGES.DAT"];
    // Starts at 128 because the first block holds the producer's text, not a message.
    for (std::size_t at = 128; at + 128 <= dat.size();) {
      const std::string_view header(dat.data() + at, 128);
      // The block count includes the header block itself. A count of 3 means 2 * 128 = 256 bytes
      // of text, and the next header lies 384 bytes on.
      const int blocks = std::stoi(Field(header, 116, 6));
      std::string text = dat.substr(at + 128, static_cast<std::size_t>(blocks - 1) * 128);
      // QWK ends its text lines with byte E3 hex; newlines make the expected texts readable.
      for (char& c : text) c = c == '\xE3' ? '\n' : c;
      // The conference is stored low byte first: bytes 2C and 01 hex give 44 + 256 = 300. The
      // casts keep a byte above 127 from turning negative.
      packet.messages.push_back(
          {static_cast<unsigned char>(header[123]) | (static_cast<unsigned char>(header[124]) << 8),
           Field(header, 21, 25), Field(header, 71, 25), text.substr(0, text.find_last_not_of(' ') + 1)});
      at += static_cast<std::size_t>(blocks) * 128;
    }
    return packet;
  }

  // A REP as a reader writes it: the BBSID block, each reply's blocks.
  static std::string Rep(const std::vector<formats::QwkMessage>& replies, const std::string& bbsId = "KORVO") {
    formats::QwkMessagesWriter writer(bbsId);
    for (formats::QwkMessage reply : replies) {
      reply.number = reply.conference;  // a reply's number field names its conference
      writer.Add(reply);
    }
    // The BBSID names the inner file as well as the first block, so another ID yields another
    // board's packet.
    return *formats::WriteZip({{bbsId + ".MSG", writer.bytes()}});
  }
  static formats::QwkMessage Reply(int conference, const std::string& to, const std::string& subject,
                                   std::vector<std::string> lines) {
    formats::QwkMessage reply;
    reply.conference = static_cast<std::uint16_t>(conference);
    // Conference 0 is the private mail, so its replies carry the private flag as well.
    reply.isPrivate = conference == 0;
    reply.date = "01-04-27";
    reply.time = "12:00";
    reply.to = to;
    reply.from = "JOE CALLER";
    reply.subject = subject;
    reply.lines = std::move(lines);
    return reply;
  }

  // A serial of 0 marks a slot without a message, so what remains is the messages in slot order.
  std::vector<formats::MessageHeader> Stored() {
    std::vector<formats::MessageHeader> stored;
    for (const formats::MessageHeader& header : AllHeaders()) {
      if (header.serial != 0) stored.push_back(header);
    }
    return stored;
  }

  BoardSession session_;
  // The last packet built, kept whether or not it counted as received.
  BuiltPacket built_;
  // The users' record numbers, needed to log on and to look up the count of waiting mail.
  int jane_ = 0;
  int joe_ = 0;
};

TEST_F(OfflineMail, APacketCarriesHisNewMessagesAndHisPrivateMailOnly) {
  // A new base counts from 1, so these four get serials 1 to 4. The third fails on its addressee
  // and the fourth on the conference's level, which leaves two.
  session_.PutMessage("JANE DOE", "ALL", 1, "Hello all", {"First line", "Second line"});
  session_.PutMessage("JANE DOE", "JOE CALLER", 0, "For Joe", {"Just you"});
  session_.PutMessage("JOE CALLER", "JANE DOE", 0, "For Jane", {"Not in his packet"});
  session_.PutMessage("SYSOP", "ALL", 2, "Sysops only", {"Above his level"});
  EXPECT_EQ(Download().messages, 2u);
  Packet packet = Sent();
  ASSERT_EQ(packet.messages.size(), 2u);
  EXPECT_EQ(packet.messages[0].conference, 1);
  EXPECT_EQ(packet.messages[0].subject, "Hello all");
  EXPECT_EQ(packet.messages[0].text, "First line\nSecond line\n");
  EXPECT_EQ(packet.messages[1].conference, 0);
  EXPECT_EQ(packet.messages[1].to, "JOE CALLER");
  // The conferences he may use, and no other.
  const std::string& control = packet.files["CONTROL.DAT"];
  EXPECT_TRUE(Has(control, "\r\n1\r\nGeneral\r\n")) << control;
  EXPECT_FALSE(Has(control, "Sysops")) << control;
  EXPECT_TRUE(Has(control, "\r\nJOE CALLER\r\n")) << control;
  // Each index value is a header block, his mail in PERSONAL.NDX too.
  ASSERT_EQ(packet.files["001.NDX"].size(), 5u);
  // Blocks count from 1 and the producer's text is block 1, so the first header is block 2. Its 23
  // bytes of text fill block 3, which puts the second header at block 4.
  EXPECT_EQ(formats::DecodeMbfSingle(packet.files["001.NDX"].substr(0, 4)), 2.0);
  EXPECT_EQ(formats::DecodeMbfSingle(packet.files["000.NDX"].substr(0, 4)), 4.0);
  // The private message is the only one addressed to him by name, so both indexes hold the same
  // single entry.
  EXPECT_EQ(packet.files["PERSONAL.NDX"], packet.files["000.NDX"]);
  EXPECT_EQ(doubles::ActivityEvents(session_.site()).back(), " QWK Packet Sent, Mssgs: 2");
  // The mark moved past them: nothing new the next time.
  EXPECT_EQ(Download().messages, 0u);
  // This message gets serial 5, which equals the mark. A serial at the mark counts as new, so it
  // must come.
  session_.PutMessage("JANE DOE", "ALL", 1, "Later", {"New again"});
  Download();
  ASSERT_EQ(Sent().messages.size(), 1u);
  EXPECT_EQ(Sent().messages[0].subject, "Later");
}

TEST_F(OfflineMail, APacketNotReceivedMovesNoMark) {
  session_.PutMessage("JANE DOE", "ALL", 1, "Hello all", {"Text"});
  Download(/*received=*/false);
  // Nothing is written for a failed transfer, not even an entry with the old mark.
  EXPECT_EQ(session_.site().Read("KORVOQWK.DAT"), "");
  EXPECT_EQ(Download().messages, 1u);
  // One message was stored as serial 1, so the counter, and with it the mark, stands at 2.
  EXPECT_EQ(session_.site().Read("KORVOQWK.DAT"), std::to_string(joe_) + " 2 1\r\n");
}

TEST_F(OfflineMail, TheLimitLeavesTheRestForTheNextPacket) {
  session_.site().Write("OFFLINE.CFG", "bbsid = KORVO\r\nlimit = 2\r\n");
  for (const char* subject : {"One", "Two", "Three"}) session_.PutMessage("JANE DOE", "ALL", 1, subject, {"x"});
  EXPECT_EQ(Download().messages, 2u);
  // Serials 1 to 3 with a limit of 2: the mark goes to the first one left behind, serial 3, and
  // not to the counter, which is 4.
  EXPECT_EQ(built_.nextMark, 3u);
  EXPECT_EQ(Download().messages, 1u);
  EXPECT_EQ(Sent().messages[0].subject, "Three");
}

TEST_F(OfflineMail, TheChosenConferencesAreRememberedForHim) {
  session_.PutMessage("JANE DOE", "ALL", 1, "General talk", {"x"});
  session_.PutMessage("JANE DOE", "JOE CALLER", 0, "Still comes", {"x"});
  auto& script = session_.script();
  script.Type("c", kOfflinePrompt);
  // Conference 1 starts out chosen, so typing its number drops it.
  script.Type("1\r", "add or drop, <CR> when done => ");
  script.Type("\r", "add or drop, <CR> when done => ");
  const doubles::Outcome chosen = session_.Run(OfflineMenu);
  ASSERT_TRUE(chosen.atPrompt) << chosen.stalledOn << script.Caller();
  // The list is printed before each question: the text after the first key shows the old choice,
  // the text after the second the changed one.
  EXPECT_TRUE(Has(script.CallerAfter(0), "[x] 1 -- General")) << script.Caller();
  EXPECT_TRUE(Has(script.CallerAfter(1), "[ ] 1 -- General")) << script.Caller();
  EXPECT_FALSE(Has(script.Caller(), "Sysops")) << script.Caller();
  Download();
  ASSERT_EQ(Sent().messages.size(), 1u);
  // Private mail comes without any conference chosen, while the public message stays out.
  EXPECT_EQ(Sent().messages[0].subject, "Still comes");
  // A transfer aborted at the protocol question moves nothing either.
  script.Type("d", kOfflinePrompt);
  script.Type("a", kProtocol);
  // The download above moved the mark to 3, and this message gets serial 3. The aborted transfer
  // must leave the mark there, so the next packet still holds it.
  session_.PutMessage("JANE DOE", "JOE CALLER", 0, "Unsent", {"x"});
  const doubles::Outcome outcome = session_.Run(OfflineMenu);
  ASSERT_TRUE(outcome.atPrompt) << outcome.stalledOn << script.Caller();
  EXPECT_EQ(Download().messages, 1u);
}

TEST_F(OfflineMail, RepliesAreSavedAsTypedMessagesOfTheCaller) {
  // Longer than a message line of 75 columns, so it must wrap into 75 and 25, which makes five
  // stored lines of the four sent.
  const std::string longLine(100, 'w');
  const std::string rep =
      Rep({Reply(1, "ALL", "Re: Hello",
                 {"A public answer", "with a bell\a", longLine, "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"}),
           Reply(0, "jane doe", "Private", {"For Jane alone"})});
  ReplyOutcome outcome = SendReplies(rep);
  EXPECT_EQ(outcome.refusal, "");
  EXPECT_EQ(outcome.saved, 2u);
  const std::vector<formats::MessageHeader> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].conference, 1);
  EXPECT_EQ(stored[0].from.substr(0, 10), "JOE CALLER");
  EXPECT_EQ(stored[0].to.substr(0, 3), "ALL");
  EXPECT_EQ(stored[0].subject.substr(0, 9), "Re: Hello");
  const std::vector<std::string> lines = ReadMessageLines(stored[0].block);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 15), "A public answer");
  // The bell is a control character, and cleaning the line drops it.
  EXPECT_EQ(lines[1], "with a bell");
  EXPECT_EQ(lines[2].substr(0, 75), std::string(75, 'w'));
  EXPECT_EQ(lines[3], std::string(25, 'w'));
  // The UTF-8 pair C3 A9 becomes the single code page 437 byte 82. The curly quotes have no place
  // in that code page and turn into plain ones.
  EXPECT_EQ(lines[4], "caf\x82 \"quoted\"");
  EXPECT_EQ(stored[1].conference, 0);
  // The reply was addressed in small letters; the header takes the name as Jane's user record
  // spells it.
  EXPECT_EQ(stored[1].to.substr(0, 9), "JANE DOE ");
  EXPECT_EQ(formats::DecodeUserRecord(USERFILE.Read(jane_)).waiting, 1);
  // Two messages took serials 1 and 2, so the counter stands at 3.
  EXPECT_EQ(SITE.NEXTMSG, 3);
  // The same packet again saves nothing twice.
  outcome = SendReplies(rep);
  EXPECT_EQ(outcome.saved, 0u);
  EXPECT_EQ(outcome.duplicates, 2u);
  EXPECT_EQ(Stored().size(), 2u);
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  EXPECT_EQ(std::count(events.begin(), events.end(), std::string(" Left Mail To JANE DOE")), 1)
      << ::testing::PrintToString(events);
}

TEST_F(OfflineMail, TheSameReplyTwiceInOnePacketIsSavedOnce) {
  const formats::QwkMessage reply = Reply(1, "ALL", "Twice", {"Sent again by the reader"});
  // The second copy meets the digest of the first before anything is stored, so the check works
  // inside one packet as well as between two.
  const ReplyOutcome outcome = SendReplies(Rep({reply, reply}));
  EXPECT_EQ(outcome.saved, 1u);
  EXPECT_EQ(outcome.duplicates, 1u);
}

TEST_F(OfflineMail, AReplyLongerThanAMessageIsSplitIntoParts) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 45; ++i) lines.push_back("Line " + std::to_string(i));
  // With 20 lines to a message, 45 lines make parts of 20, 20 and 5, and each subject tells its
  // part.
  EXPECT_EQ(SendReplies(Rep({Reply(1, "ALL", "Long one", lines)})).saved, 3u);
  const std::vector<formats::MessageHeader> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].subject.substr(0, 14), "Long one (1/3)");
  EXPECT_EQ(stored[2].subject.substr(0, 14), "Long one (3/3)");
  EXPECT_EQ(ReadMessageLines(stored[2].block).size(), 5u);
}

TEST_F(OfflineMail, APacketThatDoesNotHoldIsRefusedWhole) {
  const std::string good = Rep({Reply(1, "ALL", "Fine", {"ok"})});
  // Each case fails at a different check. The reason is a fragment of the refusal, so the wording
  // around it may change.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"another board's", Rep({Reply(1, "ALL", "Fine", {"ok"})}, "OTHER"), "no KORVO.MSG inside"},
      {"another BBSID inside", *formats::WriteZip({{"KORVO.MSG", std::string("OTHER") + std::string(251, ' ')}}),
       "made for another board"},
      {"cut short", good.substr(0, good.size() / 2), "damaged"},
      {"not a zip", std::string(300, 'x'), "damaged"},
      {"a bomb", *formats::WriteZip({{"KORVO.MSG", std::string(9u << 20, ' ')}}), "damaged"},
      {"a closed conference", Rep({Reply(1, "ALL", "Fine", {"ok"}), Reply(2, "ALL", "Sysops", {"no"})}),
       "conference 2 is not open to you"},
      {"mail to nobody", Rep({Reply(0, "NO SUCH USER", "Hi", {"no"})}), "who is no user here"},
  };
  // The cases share one base, so a message saved by one would show up in the checks of those after
  // it. The closed conference comes behind a good reply, which proves that nothing is stored
  // before the whole packet has passed.
  for (const auto& c : cases) {
    const ReplyOutcome outcome = SendReplies(c.bytes);
    EXPECT_TRUE(Has(outcome.refusal, c.reason)) << c.what << ": " << outcome.refusal;
    EXPECT_EQ(outcome.saved, 0u) << c.what;
    EXPECT_TRUE(Stored().empty()) << c.what;
  }
  // Neither the serial counter nor the record of seen replies moved, so the replies can be sent
  // again once the packet is mended.
  EXPECT_EQ(SITE.NEXTMSG, 1);
  EXPECT_EQ(session_.site().Read("KORVOREP.DAT"), "");
}

TEST_F(OfflineMail, ABaseWithoutRoomForEveryReplyTakesNone) {
  // Leaves room for fewer than two more messages. The first reply alone might fit, but the packet
  // is taken whole or not at all.
  for (int i = 0; i < 19; ++i) session_.PutMessage("JANE DOE", "ALL", 1, "Filler", {"x"});
  const ReplyOutcome outcome = SendReplies(Rep({Reply(1, "ALL", "One", {"a"}), Reply(1, "ALL", "Two", {"b"})}));
  EXPECT_TRUE(Has(outcome.refusal, "no room")) << outcome.refusal;
  EXPECT_EQ(Stored().size(), 19u);
}

}  // namespace
}  // namespace bbs
