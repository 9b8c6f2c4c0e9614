#include "bbs/messages/message_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/message_maintenance.h"
#include "formats/fields.h"
#include "formats/message_header.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kMenuPrompt;

const std::string kSubject = "Subject of Message: or <CR> to Exit to Main => ";
const std::string kAddress = "Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ";
const std::string kConference = "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ";
const std::string kCommands = "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ";
// How a text record looks while no line is stored in it; the unused rest of a short message's
// block stays like this.
const std::string kFreeRecord(formats::kMessageTextLength, '\xFF');

// A text record as the save writes it: the line, CR, spaces to 80.
std::string TextRecord(const std::string& line) {
  // For hi this gives two letters, the CR and 77 spaces.
  std::string record = line + "\r";
  record.resize(formats::kMessageTextLength, ' ');
  return record;
}

// The line prompt: "  1>" for line 1, " 10>" for line 10.
std::string Prompt(int line) { return (line < 10 ? "  " : " ") + std::to_string(line) + ">"; }

// Names and subjects fill 30 characters in a header, and a decoded one still has its spaces, so
// the expected text needs them too.
std::string Field(const std::string& text) { return formats::PadText(text, 30); }

// A site of five lines a message and three slots; conference 1 for
// everyone, 2 for sysops only. The caller is JOHN DOE (level 100); MARY
// stands before MARY SMITH in the name index.
doubles::SiteOptions FiveLines() {
  // Limits this low let a short script reach both line warnings, the end of the entry and a full
  // base.
  doubles::SiteOptions options;
  options.maxLines = 5;
  options.maxMessages = 3;
  return options;
}

// Holds one board and its script: some members queue typings before the run, others read the
// screen and the files after it. The numbers that Type returns fit the script only while all
// typing goes through Type, since typed_ is counted there and the script counts for itself.
class Entry : public ::testing::Test {
 protected:
  // The order of the AddUser calls fixes the record numbers used in the tests: ANNA ADMIN is 1,
  // JOHN DOE 2, MARY 3 and MARY SMITH 4. A user added in between would shift them.
  Entry() : session_(BoardSession::Who::kCaller, FiveLines()) {
    session_.AddUser("ANNA ADMIN", "BOSS", 6000);
    session_.LogOn(session_.AddUser("JOHN DOE", "SECRET", 100));
    session_.AddUser("MARY", "PW", 100);
    session_.AddUser("MARY SMITH", "PW", 100);
  }

  // Types `keys` once `after` came; returns the typing's number, whose
  // CallerAfter is what the board showed in answer.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  // For questions that end with Enter. One-key questions go through Type, because a CR after the
  // key would be left over for the next question.
  std::size_t Answer(const std::string& reply, const std::string& after) { return Type(reply + "\r", after); }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }

  // From the subject prompt to the conference answer; returns the typing
  // of that answer.
  std::size_t Start(const std::string& subject, const std::string& addressee, const std::string& conference) {
    // Fits only an entry that meets no refusal up to the conference: a refused answer is asked
    // again, and the next typing would be waiting for another prompt.
    Answer(subject, kSubject);
    Answer(addressee, kAddress);
    return Answer(conference, kConference);
  }
  // The lines and the blank one that ends them, each at its line prompt.
  void Lines(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) Answer(lines[i], Prompt(static_cast<int>(i) + 1));
    Answer("", Prompt(static_cast<int>(lines.size()) + 1));
  }
  std::size_t Command(const std::string& key) { return Type(key, kCommands); }

  // Nothing queued is typed before this call, so the screen and the changed files can be looked at
  // only after it.
  bool RunsToAPrompt(StepRoutine first = EnterMessage) { return session_.Run(first).atPrompt; }

  std::string Read(const char* name) const { return session_.site().Read(name); }
  // Slots count from 1, so slot 1 is at offset 0; the blocks in the text file count from 0.
  formats::MessageHeader StoredHeader(int slot) const {
    return formats::DecodeMessageHeader(Read(formats::kMessageHeaderFile)
                                            .substr((slot - 1) * formats::kMessageHeaderLength,
                                                    formats::kMessageHeaderLength));
  }
  std::string StoredBlock(int block) const {
    // Five records of 80 make 400 bytes, so block 1 starts at byte 400. The 5 has to follow
    // maxLines in FiveLines.
    const std::size_t length = 5 * formats::kMessageTextLength;
    return Read(formats::kMessageTextFile).substr(block * length, length);
  }
  // User records count from 1, so record 4 starts after three record lengths.
  formats::UserRecord StoredUser(int record) const {
    return formats::DecodeUserRecord(
        Read(formats::kUserFile).substr((record - 1) * formats::kUserRecordLength, formats::kUserRecordLength));
  }
  // The configuration's lines (CR LF ended).
  std::vector<std::string> ConfigLines() const {
    std::vector<std::string> lines;
    const std::string config = Read(formats::kBoardConfigFile);
    // Each turn cuts one line before its CR LF and goes on two characters later; text after the
    // last CR LF is left out.
    for (std::size_t at = 0, end; (end = config.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(config.substr(at, end - at));
    }
    return lines;
  }
  // Every file a message entry may write.
  std::vector<std::string> Files() const {
    // The tests pick from this list by index, 0 for the headers and 3 for the users, so the order
    // must stay.
    return {Read(formats::kMessageHeaderFile), Read(formats::kMessageTextFile), Read(formats::kBoardConfigFile),
            Read(formats::kUserFile)};
  }

  BoardSession session_;
  // The number the next typing gets, counted from 0.
  std::size_t typed_ = 0;
};

// An empty string stands for a free record, while a single space is a stored line. It takes five
// entries to make a whole block of the five-line site.
std::string Block(const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) block += line.empty() ? kFreeRecord : TextRecord(line);
  return block;
}

// A message to ALL: its header, its records, the counter of the next
// serial; nothing else in the files moves.
TEST_F(Entry, AMessageToAllIsStoredByteByByte) {
  const std::vector<std::string> before = Files();
  const std::vector<std::string> config = ConfigLines();
  // Pins index 10 as the counter of the next serial before the test raises it; ASSERT ends the
  // test here if the lines of the configuration have moved.
  ASSERT_EQ(config.at(10), " 1 ");
  const std::size_t begin = Start("Hello all", "", "1");
  Lines({"first line", "second line"});
  const std::size_t save = Command("s");
  EXPECT_TRUE(RunsToAPrompt());

  EXPECT_EQ(Shown(begin), "1\r\n\r \r\r\n\rConference : General" + kLine +
                              "Begin Your Message :  5 Lines Max, 74 Chars. per Line" + kLine +
                              "To Save, Edit, Insert, etc. Press <CR> on BLANK line !\r\n" + kLine + "  1>");
  EXPECT_EQ(Shown(save), "Saving ...." + kLine + "Please Wait ....." + kLine + "Message saved" + kLine + " " +
                             kLine + kSubject);

  const formats::MessageHeader stored = StoredHeader(1);
  EXPECT_TRUE(std::regex_match(stored.date, std::regex(R"(\d\d-\d\d-\d{4})"))) << stored.date;
  EXPECT_TRUE(std::regex_match(stored.time, std::regex(R"(\d\d:\d\d:\d\d)"))) << stored.time;
  formats::MessageHeader expected;
  expected.from = "JOHN DOE";
  expected.to = "ALL";
  // The clock decides these two, so their shape was checked above and the stored values are taken
  // over. The other fields are set by hand.
  expected.date = stored.date;
  expected.time = stored.time;
  expected.conference = 1;
  expected.subject = "Hello all";
  expected.serial = 1;
  expected.block = 0;
  const std::string headers = Read(formats::kMessageHeaderFile);
  EXPECT_EQ(headers.substr(0, formats::kMessageHeaderLength), formats::EncodeMessageHeader(expected));
  // The comparison above builds its bytes with the encoder; this one spells out the first 60 by
  // hand, two names of 30.
  EXPECT_EQ(headers.substr(0, 60), Field("JOHN DOE") + Field("ALL"));
  EXPECT_EQ(headers.substr(formats::kMessageHeaderLength), before[0].substr(formats::kMessageHeaderLength));
  // Three slots of five records make 15. The message's block takes five of them, so ten free ones
  // must follow.
  EXPECT_EQ(Read(formats::kMessageTextFile),
            Block({"first line", "second line", "", "", ""}) + std::string(10 * 80, '\xFF'));
  std::vector<std::string> raised = config;
  raised[10] = " 2 ";
  EXPECT_EQ(ConfigLines(), raised);
  // ALL is no user's record, so no waiting count rises.
  EXPECT_EQ(Read(formats::kUserFile), before[3]);
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  EXPECT_EQ(std::count(events.begin(), events.end(), " Left Mail To ALL"), 1);
}

// "sysop" in any case is user record 1 under its stored name; a named
// addressee is found by his whole name. Each gets a waiting message, and
// each message takes the next slot, block and serial.
TEST_F(Entry, AnAddresseeGetsHisStoredNameAndAWaitingCount) {
  // The x holds neither an L nor a number, so it is read as 0, the private conference.
  const std::size_t toSysop = Start("To the sysop", "sysop", "x");
  Lines({"hi"});
  Command("s");
  Answer("For Mary", kSubject);
  const std::size_t verify = Answer("mary smith", kAddress);
  Answer("1", kConference);
  Lines({"for mary"});
  Command("s");
  EXPECT_TRUE(RunsToAPrompt());

  EXPECT_EQ(Shown(toSysop).rfind("x\r\n\r \r\r\n\rConference : Private Mail" + kLine, 0), 0u) << Shown(toSysop);
  EXPECT_EQ(Shown(verify), "mary smith\r\n\r \r\r\n\rPlease wait.....Verifying User !\r\n" + kLine + kConference);
  const formats::MessageHeader sysop = StoredHeader(1);
  EXPECT_EQ(sysop.to, Field("ANNA ADMIN"));
  EXPECT_EQ(sysop.conference, 0);
  EXPECT_EQ(sysop.serial, 1);
  EXPECT_EQ(sysop.block, 0);
  const formats::MessageHeader mary = StoredHeader(2);
  EXPECT_EQ(mary.to, Field("MARY SMITH"));
  EXPECT_EQ(mary.from, Field("JOHN DOE"));
  EXPECT_EQ(mary.conference, 1);
  EXPECT_EQ(mary.serial, 2);
  EXPECT_EQ(mary.block, 1);
  EXPECT_EQ(StoredBlock(1), Block({"for mary", "", "", "", ""}));
  EXPECT_EQ(StoredUser(1).waiting, 1);
  EXPECT_EQ(StoredUser(4).waiting, 1);
  EXPECT_EQ(StoredUser(3).waiting, 0);  // MARY is only the start of the name typed
  EXPECT_EQ(StoredUser(2).waiting, 0);
  EXPECT_EQ(ConfigLines().at(10), " 3 ");
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  // The log has the names at their full width of 30, because the stored name has replaced the
  // typed one before the save logs it. Only the last two events are compared, in the order of the
  // saves.
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{" Left Mail To " + Field("ANNA ADMIN"), " Left Mail To " + Field("MARY SMITH")}));
}

// After a purge the next message takes the first unused slot and the
// lowest free block, which the purged message gave back.
TEST_F(Entry, AfterAPurgeTheLowestFreeBlockIsTaken) {
  // These fill slots 1 to 3 with blocks 0 to 2; conference -1 marks the second for the purge.
  session_.PutMessage("MARY", "ALL", 1, "One", {"one"});
  session_.PutMessage("MARY", "ALL", -1, "Two", {"two"});
  session_.PutMessage("MARY", "ALL", 1, "Three", {"three"});
  session_.LogOn(1);
  // Typed straight into the script, past typed_. This test looks up no typing by number, so the
  // count does not matter.
  session_.script().Type("y", "Do you wish to continue (Y/N) ? ");
  ASSERT_TRUE(session_.Run(PurgeMessages).atPrompt);
  session_.NextCall();
  session_.LogOn(2);
  Start("Fourth", "", "1");
  Lines({"four"});
  Command("s");
  EXPECT_TRUE(RunsToAPrompt());
  // The purge closes the gap in the headers but moves no text: Three goes from slot 3 to slot 2
  // and keeps block 2. That leaves slot 3 and block 1 for the new message.
  const formats::MessageHeader moved = StoredHeader(2);
  EXPECT_EQ(moved.subject, Field("Three"));
  EXPECT_EQ(moved.block, 2);
  const formats::MessageHeader fourth = StoredHeader(3);
  EXPECT_EQ(fourth.subject, Field("Fourth"));
  EXPECT_EQ(fourth.serial, 4);
  EXPECT_EQ(fourth.block, 1);
  EXPECT_EQ(StoredBlock(1), Block({"four", "", "", "", ""}));
  EXPECT_EQ(StoredBlock(2), Block({"three", "", "", "", ""}));
}

// Each refusal says why and asks again; none of them writes a byte.
TEST_F(Entry, RefusalsAskAgainAndWriteNothing) {
  const std::vector<std::string> before = Files();
  // One character more than the 30 that fit.
  const std::size_t longSubject = Answer(std::string(31, 's'), kSubject);
  Answer("Third", kSubject);
  const std::size_t nobody = Answer("nobody", kAddress);
  const std::size_t longName = Answer(std::string(31, 'y'), kAddress);
  // A name that is too long leads back to the subject and not to the addressee, so the subject is
  // typed once more.
  Answer("Third", kSubject);
  Answer("", kAddress);
  // The caller's level of 100 is too low for conference 2, and the list asked for next leaves it
  // out for the same reason.
  const std::size_t elite = Answer("2", kConference);
  const std::size_t list = Answer("l", kConference);
  const std::size_t nine = Answer("9", kConference);
  // A stored conference of -1 would mark the message as deleted, so nothing below 0 may pass.
  const std::size_t below = Answer("-1", kConference);
  // An empty conference starts over at the subject, and the empty subject after it leaves for the
  // main menu.
  const std::size_t quit = Answer("", kConference);
  const std::size_t noSubject = Answer("", kSubject);
  EXPECT_TRUE(RunsToAPrompt());

  EXPECT_EQ(Shown(longSubject), std::string(31, 's') + "\r\n\rCharacter Limit Exceeded, Retry" + kLine + " " + kLine +
                                    kSubject);
  EXPECT_EQ(Shown(nobody), "nobody\r\n\r \r\r\n\rPlease wait.....Verifying User !\r\n" + kLine +
                               "Non-User or Re-spell name.\a\r\n" + kLine + kAddress);
  EXPECT_EQ(Shown(longName), std::string(31, 'y') + "\r\n\rCharacter Limit Exceeded, Retry" + kLine + kSubject);
  EXPECT_EQ(Shown(elite), "2\r\n\r \r\r\n\rNeed Higher Security" + kLine + kConference);
  EXPECT_EQ(Shown(list), "l\r\n\r \r\r\n\rConferences Available\r\n" + kLine + " 0 -- Private Mail" + kLine +
                             " 1 -- General" + kLine + " " + kLine + kConference);
  EXPECT_EQ(Shown(nine), "9\r\n\r \r\r\n\rNo Such Conference #" + kLine + kConference);
  EXPECT_EQ(Shown(below), "-1\r\n\r \r\r\n\rNo Such Conference #" + kLine + kConference);
  EXPECT_EQ(Shown(quit), "\r\n\r \r\r\n\r" + kSubject);
  EXPECT_NE(Shown(noSubject).find(kMenuPrompt), std::string::npos);
  EXPECT_EQ(Files(), before);
}

// With every slot used the caller is told before he types a line.
TEST_F(Entry, AFullBaseRefusesBeforeTheLines) {
  for (int slot = 1; slot <= 3; ++slot) session_.PutMessage("MARY", "ALL", 1, "Old", {"old"});
  const std::vector<std::string> before = Files();
  const std::size_t full = Start("Fourth", "", "1");
  EXPECT_TRUE(RunsToAPrompt());
  EXPECT_EQ(Shown(full).rfind("1\r\n\r \r\r\n\rConference : General" + kLine + "Sorry, out of Space" + kLine, 0), 0u)
      << Shown(full);
  EXPECT_NE(Shown(full).find(kMenuPrompt), std::string::npos);
  // The slot is looked for between the conference and the first line, so the editor must not have
  // opened.
  EXPECT_EQ(Shown(full).find("Begin Your Message"), std::string::npos);
  EXPECT_EQ(Files(), before);
}

// The ways out of the editor before a save write nothing and start over
// at the subject.
TEST_F(Entry, AbortAndAnEmptyFirstLineLeaveUnwritten) {
  const std::vector<std::string> before = Files();
  Start("Nothing", "", "1");
  const std::size_t empty = Answer("", Prompt(1));
  Start("Aborted", "", "1");
  Lines({"doomed"});
  const std::size_t abort = Command("a");
  const std::size_t no = Type("\r", "Abort message ?, (Y/N) => ");
  Command("a");
  const std::size_t yes = Type("y", "Abort message ?, (Y/N) => ");
  EXPECT_TRUE(RunsToAPrompt());
  EXPECT_EQ(Shown(empty), "\r\n\r \r\r\n\r" + kSubject);
  EXPECT_EQ(Shown(abort), "Abort" + kLine + "Abort message ?, (Y/N) => ");
  EXPECT_EQ(Shown(no), "No" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(yes), "Yes" + kLine + " " + kLine + kSubject);
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(CALL.timersOff);
}

// Queues the answers up to the first line prompt, so typings 0 to 2 are taken before a test body
// adds its own.
class Editor : public Entry {
 protected:
  void SetUp() override { Start("Editor", "", "1"); }
};

// After line 3 of five comes the first warning, after line 4 the second,
// and line 5 ends the entry. A word wrapped off the last line has nowhere
// to go: it is dropped, not typed into the next answer.
TEST_F(Editor, WarnsBeforeTheLastLinesAndDropsAWordWrappedPastThem) {
  // Together with word this makes 74 characters, the most a line may have. It is typed without
  // Enter: the wrap itself ends the line, which keeps its first 70 characters.
  const std::string longLine = "line five " + std::string(59, 'x') + " ";  // 70 characters
  std::vector<std::size_t> lines;
  for (const std::string text : {"line one", "line two", "line three", "line four"}) {
    lines.push_back(Answer(text, Prompt(static_cast<int>(lines.size()) + 1)));
  }
  const std::size_t last = Type(longLine + "word", Prompt(5));
  Command("l");
  const std::size_t list = Answer("1", "Start at Line Number => ");
  // All five lines hold text, so neither continue nor insert finds room.
  const std::size_t noSpace = Command("c");
  const std::size_t noInsert = Command("i");
  const std::size_t invalid = Command("z");
  const std::size_t enter = Command("\r");
  const std::size_t menu = Command("m");
  EXPECT_TRUE(RunsToAPrompt());

  EXPECT_EQ(Shown(lines[0]), "line one\r\n\r" + Prompt(2));
  EXPECT_EQ(Shown(lines[2]), "line three\r\n\r\aONLY Two lines left !" + kLine + Prompt(4));
  EXPECT_EQ(Shown(lines[3]), "line four\r\n\r\aCaution....Last line !" + kLine + Prompt(5));
  EXPECT_EQ(Shown(last).find(Prompt(6)), std::string::npos);
  EXPECT_NE(Shown(last).find(kCommands), std::string::npos);
  EXPECT_EQ(Shown(list), "1\r\n\r(S)top (P)ause\r\n" + kLine + "  1>line one" + kLine + "  2>line two" + kLine +
                             "  3>line three" + kLine + "  4>line four" + kLine + "  5>" + longLine + kLine + " " +
                             kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(noSpace), "Continue" + kLine + "Sorry......No space left" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(noInsert), "Insert line" + kLine + "No space available" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(invalid), "Z is NOT a Valid Command" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(enter), " is NOT a Valid Command" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(menu), "Menu" + kLine + " " + kLine +
                             "\xDA" + std::string(12, '\xC4') + "\xB4" "Edit Message Menu" "\xC3" +
                             std::string(13, '\xC4') + "\xBF" + kLine +
                             "\xB3 (E)dit, (S)ave, (I)nsert, (D)elete, (L)ist \xB3" + kLine +
                             "\xB3 (R)eformat, (C)ontinue, or (A)bort Message \xB3" + kLine + "\xC0" +
                             std::string(44, '\xC4') + "\xD9" + kLine + " " + kLine + " " + kLine + kCommands);
}

// From line 10 on the number stands alone after its space; the warnings
// follow MAXLINES.
TEST(LinePrompts, FollowTheLineNumberAndTheLimit) {
  BoardSession session;  // twenty lines a message
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", 100));
  auto& script = session.script();
  script.Type("Long\r", kSubject);
  script.Type("\r", kAddress);
  script.Type("1\r", kConference);
  for (int line = 1; line <= 19; ++line) script.Type("line " + std::to_string(line) + "\r", Prompt(line));
  EXPECT_TRUE(session.Run(EnterMessage).atPrompt);
  EXPECT_NE(script.CallerAfter(2).find("Begin Your Message :  20 Lines Max, 74 Chars. per Line"), std::string::npos)
      << script.CallerAfter(2);
  EXPECT_EQ(script.CallerAfter(3 + 8), "line 9\r\n\r 10>");
  EXPECT_EQ(script.CallerAfter(3 + 17), "line 18\r\n\r\aONLY Two lines left !" + kLine + " 19>");
  EXPECT_EQ(script.CallerAfter(3 + 18), "line 19\r\n\r\aCaution....Last line !" + kLine + " 20>");
}

// Delete, list, edit, continue and reformat on one text, then saved:
// the records hold the lines as the editor left them.
TEST_F(Editor, DeleteEditAndContinueChangeTheLinesSaved) {
  Lines({"line one", "line two", "line three", "line four"});
  Command("d");
  const std::size_t deleted = Answer("2", "Line Number to delete => ");
  Command("l");
  const std::size_t listed = Answer("2", "Start at Line Number => ");
  Command("e");
  // Both copies are waited for, the command's title and then the question in the same words. The 0
  // is out of range and leads back to the commands.
  const std::size_t outOfRange = Answer("0", "Edit line" + kLine + "Edit line");
  Command("e");
  // Three lines are left after the delete, so 4 is in range but empty and the question comes
  // again; 3 is then the old line four.
  const std::size_t emptyLine = Answer("4", "Edit line" + kLine + "Edit line");
  const std::size_t shown = Answer("3", "No such line number" + kLine + "No such line number");
  const std::size_t retyped = Answer("LINE FOUR edited", "Re-type, Blank line leaves the same" + kLine);
  Command("e");
  Answer("1", "Edit line" + kLine + "Edit line");
  Answer("", "Re-type, Blank line leaves the same" + kLine);
  Command("c");
  const std::size_t continued = Answer("new four", Prompt(4));
  Answer("new five", Prompt(5));
  const std::size_t reformat = Command("r");
  Command("d");
  const std::size_t noLine = Answer("5", "Line Number to delete => ");
  Command("s");
  EXPECT_TRUE(RunsToAPrompt());

  EXPECT_EQ(Shown(deleted), "2\r\n\rLine Deleted" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(listed), "2\r\n\r(S)top (P)ause\r\n" + kLine + "  2>line three" + kLine + "  3>line four" + kLine +
                               " " + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(outOfRange), "0\r\n\r \r\r\n\r" + kCommands);
  EXPECT_EQ(Shown(emptyLine), "4\r\n\rNo such line number" + kLine + "No such line number");
  EXPECT_EQ(Shown(shown), "3\r\n\rLine now reads : \r\n" + kLine + "line four" + kLine +
                              "Re-type, Blank line leaves the same" + kLine);
  EXPECT_EQ(Shown(retyped), "LINE FOUR edited\r\n\r \r\r\n\r" + kCommands);
  EXPECT_EQ(Shown(continued), "new four\r\n\r\aCaution....Last line !" + kLine + Prompt(5));
  EXPECT_EQ(Shown(reformat), "Reformat" + kLine + "Use (P) or (S) to PAUSE or STOP Anytime !\r\n" + kLine +
                                 "line one" + kLine + "line three" + kLine + "LINE FOUR edited" + kLine + "new four" +
                                 kLine + "new five" + kLine + " " + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(noLine), "5\r\n\rLine Deleted" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(StoredBlock(0), Block({"line one", "line three", "LINE FOUR edited", "new four", ""}));
}

// A retyped line has no next line either: a word wrapped off it is
// dropped, not typed into the next answer.
TEST_F(Editor, ARetypedLineDropsAWordWrappedOffIt) {
  const std::string longLine = "retyped " + std::string(61, 'y') + " ";  // 70 characters
  Lines({"one", "two"});
  Command("e");
  Answer("1", "Edit line" + kLine + "Edit line");
  // Ended by the wrap at 74 characters, without Enter; the l typed next has to meet the command
  // prompt.
  Type(longLine + "word", "Re-type, Blank line leaves the same" + kLine);
  Command("l");
  const std::size_t list = Answer("1", "Start at Line Number => ");
  Command("s");
  EXPECT_TRUE(RunsToAPrompt());
  EXPECT_EQ(Shown(list), "1\r\n\r(S)top (P)ause\r\n" + kLine + "  1>" + longLine + kLine + "  2>two" + kLine + " " +
                             kLine + " " + kLine + kCommands);
  // The space before the wrapped word belongs to the line and is saved with it.
  EXPECT_EQ(StoredBlock(0), Block({longLine, "two", "", "", ""}));
}

// Insert before line 2 of three leaves a line of one space there, saved
// as such; delete of line 2 of three moves line 3 up.
TEST_F(Editor, InsertAndDeleteMoveTheLinesAfterThem) {
  Lines({"one", "two", "three"});
  Command("i");
  const std::size_t beyond = Answer("4", "Insert New Line before Line #: => ");
  Command("i");
  const std::size_t inserted = Answer("2", "Insert New Line before Line #: => ");
  Command("s");
  // The save leads back to the subject, so a second message can follow in the same run; it gets
  // slot 2 and block 1.
  Start("Delete", "", "1");
  Lines({"one", "two", "three"});
  Command("d");
  Answer("2", "Line Number to delete => ");
  Command("d");
  const std::size_t empty = Answer("3", "Line Number to delete => ");
  Command("s");
  EXPECT_TRUE(RunsToAPrompt());
  EXPECT_EQ(Shown(inserted), "2\r\n\rLine inserted" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Shown(beyond), "4\r\n\rNo such LINE Number" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(StoredBlock(0), Block({"one", " ", "two", "three", ""}));
  EXPECT_EQ(Shown(empty), "3\r\n\rNo such LINE Number" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(StoredBlock(1), Block({"one", "three", "", "", ""}));
  EXPECT_EQ(StoredHeader(2).block, 1);
}

// A message whose every line was deleted is not saved: its block would
// look free to the next message.
TEST_F(Editor, AMessageOfNoLinesIsNotSaved) {
  const std::vector<std::string> before = Files();
  Lines({"gone"});
  Command("d");
  Answer("1", "Line Number to delete => ");
  const std::size_t save = Command("s");
  EXPECT_TRUE(RunsToAPrompt());
  EXPECT_EQ(Shown(save), "Saving ...." + kLine + "Sorry......Nothing to Save" + kLine + " " + kLine + kCommands);
  EXPECT_EQ(Files(), before);
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  // The search for text comes before the log entry too, so a refused save leaves no trace in the
  // log.
  EXPECT_EQ(std::count(events.begin(), events.end(), " Left Mail To ALL"), 0);
}

// The comment at the log-off goes to the sysop in the conference chosen,
// then the call ends with the good-bye.
TEST_F(Entry, TheCommentAtLogOffGoesToTheSysopThenTheGoodBye) {
  // Begins at the main menu. The log-off supplies subject and addressee, so the conference is the
  // first question of the entry.
  Type("g", kMenuPrompt);
  Type("y", "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ");
  Answer("0", kConference);
  Lines({"Please add games"});
  const std::size_t save = Command("s");
  // Run directly, because the end of the call is wanted here and RunsToAPrompt hands back only
  // atPrompt.
  const doubles::Outcome outcome = session_.Run(MainMenu);
  EXPECT_TRUE(outcome.end.has_value());
  EXPECT_NE(Shown(save).find("Message saved"), std::string::npos);
  EXPECT_NE(Shown(save).find("Good-Bye an 73's : JOHN DOE"), std::string::npos) << Shown(save);
  // After the save the entry returns to the log-off that called it instead of asking for another
  // subject.
  EXPECT_EQ(Shown(save).find(kSubject), std::string::npos);
  const formats::MessageHeader comment = StoredHeader(1);
  EXPECT_EQ(comment.to, Field("ANNA ADMIN"));
  EXPECT_EQ(comment.subject, Field("Comment"));
  EXPECT_EQ(comment.conference, 0);
  EXPECT_EQ(comment.serial, 1);
  EXPECT_EQ(StoredBlock(0), Block({"Please add games", "", "", "", ""}));
  EXPECT_EQ(StoredUser(1).waiting, 1);
}

}  // namespace
}  // namespace bbs
