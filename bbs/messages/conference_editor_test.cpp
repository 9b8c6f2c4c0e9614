/*
 * Drives the conference editor through scripted sessions. Each test queues keystrokes, each with
 * the prompt it waits for, runs the board, and then checks the text shown after chosen keystrokes,
 * the conference file or the message headers. Queuing returns the keystroke's number, which later
 * finds the text that followed it. The keystrokes for a run have to be queued before it starts, in
 * the order in which the prompts come up.
 */
#include "bbs/messages/conference_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/return_points.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_base.h"
#include "formats/message_header.h"
#include "formats/site_files.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kSysopPrompt;

const std::string kEditor = "Conference #, (A)dd, (D)elete, (L=List) <CR>/Quit => ";
const std::string kEdit = "Line number, (S)ave, (Q)uit => ";
const std::string kDeleteNumber = "Conference Number to delete (L=List) => ";
const std::string kDeleteQuestion = "Do you wish to delete this Conference (Y/N) ? ";
// The list file as Options() sets it up: one line for the name, one for the level with a space on
// both sides. A change to the conferences there has to be made here too.
const std::string kOriginal = "General\r\n 10 \r\nSecond\r\n 20 \r\nThird\r\n 30 \r\n";

// Logs on a user of level 6000 and counts the queued keystrokes. The count in typed_ has to grow
// by one for each entry, so tests queue through Type() or the helpers built on it; an entry put
// straight into the script would shift the later numbers.
class ConferenceEditor : public ::testing::Test {
 protected:
  ConferenceEditor() : session_(BoardSession::Who::kCaller, Options()) {
    session_.LogOn(session_.AddUser("THE OPERATOR", "PW", 6000));
  }
  static doubles::SiteOptions Options() {
    doubles::SiteOptions options;
    options.maxLines = 4;
    // Ten slots leave room for the delete test, which fills slots 1 to 5, leaves 6 unused and
    // writes a header into 7.
    options.maxMessages = 10;
    options.conferences = {{"General", 10}, {"Second", 20}, {"Third", 30}};
    return options;
  }
  // Returns the number this entry has in the queue, counted from 0: the first call gives 0, the
  // second 1. Shown() takes that number after the run.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::size_t Answer(const std::string& reply, const std::string& after) { return Type(reply + "\r", after); }
  // The editor once more from the sysop menu, answering `reply`.
  std::size_t Again(const std::string& reply) {
    // The c is an entry of its own, so Again() uses up two numbers and returns the second, that of
    // the reply.
    Type("c", kSysopPrompt);
    return Answer(reply, kEditor);
  }
  // The list the editor's L shows, from the sysop menu back to it.
  std::size_t List() {
    const std::size_t list = Again("l");
    Answer("", kEditor);
    return list;
  }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }
  bool Run() {
    // Numbering starts over after a run: numbers taken before it still serve Shown(), and entries
    // queued for the next run count from 0 again.
    const bool atPrompt = session_.Run(EditConferences).atPrompt;
    typed_ = 0;
    return atPrompt;
  }
  std::string ConferenceFile() const { return session_.site().Read(formats::kConferenceListFile); }

  BoardSession session_;
  std::size_t typed_ = 0;
};

// The lines of a list the editor showed.
std::vector<std::string> Listed(const std::string& shown) {
  std::vector<std::string> lines;
  // Text after the last kLine, such as a prompt still waiting for its answer, is not taken as a
  // row.
  for (std::size_t at = 0, end; (end = shown.find(kLine, at)) != std::string::npos; at = end + kLine.size()) {
    const std::string line = shown.substr(at, end - at);
    if (line.find(" -- ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// An empty name, a level outside 1 to 5000 or a no adds nothing; the
// conference added is appended to the file and listed at once.
TEST_F(ConferenceEditor, AddAppendsTheConferenceAndListsItAtOnce) {
  // The run starts inside EditConferences, so the first reply needs no c from the sysop menu; the
  // later rounds do, as the editor has gone back there.
  Answer("a", kEditor);
  const std::size_t noName = Answer("", "Conference Name ==> ");
  std::vector<std::size_t> refusedLevels;
  for (const char* level : {"5001", "0"}) {
    Again("a");
    Answer("Refused", "Conference Name ==> ");
    refusedLevels.push_back(Answer(level, "Security Level => "));
  }
  Again("a");
  Answer("Not Wanted", "Conference Name ==> ");
  Answer("40", "Security Level => ");
  const std::size_t no = Type("n", "Is the above Info correct (Y/N) ? ");
  Again("a");
  Answer("Fourth Room", "Conference Name ==> ");
  Answer("40", "Security Level => ");
  const std::size_t yes = Type("y", "Is the above Info correct (Y/N) ? ");
  const std::size_t list = List();
  EXPECT_TRUE(Run());
  // With position 0, rfind can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(Shown(noName).rfind("\r\n\r", 0), 0u);
  EXPECT_NE(Shown(noName).find(kSysopPrompt), std::string::npos);
  EXPECT_EQ(Shown(no).rfind("No" + kLine, 0), 0u);
  EXPECT_EQ(Shown(yes).rfind("Yes" + kLine, 0), 0u);
  for (std::size_t typing : refusedLevels) {
    EXPECT_EQ(Shown(typing).find("Is the above Info correct"), std::string::npos);
    EXPECT_NE(Shown(typing).find(kSysopPrompt), std::string::npos);
  }
  EXPECT_EQ(ConferenceFile(), kOriginal + "Fourth Room\r\n 40 \r\n");
  EXPECT_EQ(Listed(Shown(list)),
            (std::vector<std::string>{" 1 -- General", " 2 -- Second", " 3 -- Third", " 4 -- Fourth Room"}));
  // The count in memory has to grow along with the file, or a list that runs to NCONF would stop
  // at 3.
  EXPECT_EQ(SITE.NCONF, 4);
}

// A deleted conference keeps its number, is named EMPTY with level 5000,
// and its messages are marked, up to the first unused slot.
TEST_F(ConferenceEditor, DeleteKeepsTheNumbersNamesItEmptyAndMarksItsMessages) {
  session_.PutMessage("ANN", "ALL", 2, "In two", {"x"});
  session_.PutMessage("ANN", "ALL", 1, "In one", {"x"});
  session_.PutMessage("ANN", "ALL", 2, "In two again", {"x"});
  session_.PutMessage("ANN", "BOB", 0, "Private", {"x"});
  session_.PutMessage("ANN", "ALL", 3, "In three", {"x"});
  // A copy of slot 3, so in conference 2 as well, with a serial other than 0: it would be marked
  // if the delete went on past slot 6.
  formats::MessageHeader stale = HeaderAt(3);
  stale.serial = 9;
  WriteHeaderAt(7, stale);  // past the unused slot 6
  const std::string headers = session_.site().Read(formats::kMessageHeaderFile);
  std::vector<std::size_t> questions;
  Answer("d", kEditor);
  for (const char* answer : {"n", "y"}) {
    // The first round is already at the delete prompt from the d above; the second has to come
    // back from the sysop menu.
    if (!questions.empty()) Again("d");
    // L lists and then asks for the number again, hence two replies to the same prompt.
    Answer("l", kDeleteNumber);
    questions.push_back(Answer("2", kDeleteNumber));
    Type(answer, kDeleteQuestion);
  }
  const std::size_t list = List();
  std::vector<std::size_t> outside;
  for (const char* number : {"0", "4"}) {
    Again("d");
    outside.push_back(Answer(number, kDeleteNumber));
  }
  EXPECT_TRUE(Run());
  for (std::size_t question : questions) {
    EXPECT_EQ(Shown(question), "2\r\n\rCagegory Name : Second" + kLine + "\aWarning!!!\a" + kLine +
                                   "If you delete this Conference, all of the messages under this Conference at the" +
                                   kLine + "present time will be deleted." + kLine + kDeleteQuestion);
  }
  // The answer was queued right after the conference number, so its own number is one higher.
  EXPECT_EQ(Shown(questions[0] + 1).rfind("No" + kLine, 0), 0u);
  EXPECT_EQ(Shown(questions[1] + 1).rfind("Yes" + kLine + "Please wait..." + kLine, 0), 0u);
  EXPECT_EQ(ConferenceFile(), "General\r\n 10 \r\nEMPTY\r\n 5000 \r\nThird\r\n 30 \r\n");
  // Slots 1 and 3 hold conference 2. Slots 2, 4 and 5 belong to other conferences or private mail,
  // and slot 7 lies past the unused one.
  EXPECT_EQ(session_.site().Read(formats::kMessageHeaderFile), doubles::Marked(headers, {1, 3}));
  EXPECT_EQ(Listed(Shown(list)), (std::vector<std::string>{" 1 -- General", " 2 -- EMPTY", " 3 -- Third"}));
  for (std::size_t typing : outside) {
    EXPECT_EQ(Shown(typing).find("Cagegory"), std::string::npos);
    EXPECT_NE(Shown(typing).find(kSysopPrompt), std::string::npos);
  }
}

// EMPTY is listed to callers of level 5000 and more only, from the next
// call on as well.
TEST_F(ConferenceEditor, AnEmptyConferenceIsListedToSysopsOnly) {
  Answer("d", kEditor);
  Answer("2", kDeleteNumber);
  Type("y", kDeleteQuestion);
  EXPECT_TRUE(Run());
  for (auto [level, listed] : {std::pair{5000, true}, std::pair{4999, false}}) {
    session_.NextCall();
    session_.LogOn(session_.AddUser("LEVEL " + std::to_string(level), "PW", level));
    Type("r", " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,Q,R,S,U,W,X,Y,? ]=> ");
    Type("s", "Select (G)lobal/(S)elective Search, <CR>=Quit => ");
    const std::size_t list = Answer("l", "First/Next/<CR> to Begin (L=List) => ");
    EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
    // This run bypasses the fixture's Run(), which would start the editor, so the count is reset
    // by hand.
    typed_ = 0;
    const std::vector<std::string> all{" 1 -- General", " 2 -- EMPTY", " 3 -- Third"};
    // Third keeps its number 3 when EMPTY is left out: the list skips a row without renumbering.
    const std::vector<std::string> open = listed ? all : std::vector<std::string>{all[0], all[2]};
    EXPECT_EQ(Listed(Shown(list)), open) << level;
  }
}

// An edit takes effect in the tables at once; Q keeps the file, so the
// next call has the old name again; S writes the list.
TEST_F(ConferenceEditor, AnEditLastsForTheCallAndSaveWritesTheList) {
  // Braces evaluate from left to right, so 0 is queued before c and 4, and the two numbers are 0
  // and 2. As arguments of an ordinary call the order would not be fixed.
  const std::vector<std::size_t> outside{Answer("0", kEditor), Again("4")};
  const std::size_t shown = Again("1");
  const std::size_t emptyName = Answer("1", kEdit);
  const std::size_t keeps = Answer("", "New Name           : ");
  Answer("1", kEdit);
  const std::size_t renamed = Answer("Renamed Room", "New Name           : ");
  std::vector<std::size_t> refusedLevels;
  for (const char* level : {"5001", "0", "x"}) {
    Answer("2", kEdit);
    refusedLevels.push_back(Answer(level, "New Security Level : "));
  }
  Answer("2", kEdit);
  const std::size_t level = Answer("5000", "New Security Level : ");
  Answer("q", kEdit);
  const std::size_t list = List();
  EXPECT_TRUE(Run());
  for (std::size_t typing : outside) {
    EXPECT_EQ(Shown(typing).find("Conference Name"), std::string::npos);
    EXPECT_NE(Shown(typing).find(kSysopPrompt), std::string::npos);
  }
  EXPECT_EQ(Shown(shown), "1\r\n\r \r\r\n\r(1) Conference Name  : General" + kLine + "(2) Security Level   : 10" +
                              kLine + " " + kLine + kEdit);
  EXPECT_EQ(Shown(emptyName), "1\r\n\r \r\r\n\rNew Name           : ");
  EXPECT_EQ(Shown(keeps), "\r\n\r \r\r\n\r" + kEdit);
  EXPECT_EQ(Shown(renamed), "Renamed Room\r\n\r \r\r\n\r(1) Conference Name  : Renamed Room" + kLine +
                                "(2) Security Level   : 10" + kLine + " " + kLine + kEdit);
  // An accepted change shows both fields again, so their absence marks a refusal.
  for (std::size_t typing : refusedLevels) EXPECT_EQ(Shown(typing).find("(1) Conference Name"), std::string::npos);
  EXPECT_NE(Shown(level).find("(2) Security Level   : 5000" + kLine), std::string::npos);
  EXPECT_EQ(ConferenceFile(), kOriginal);
  EXPECT_EQ(Listed(Shown(list)), (std::vector<std::string>{" 1 -- Renamed Room", " 2 -- Second", " 3 -- Third"}));

  session_.NextCall();
  session_.LogOn(1);
  const std::size_t before = List();
  Again("3");
  Answer("1", kEdit);
  Answer("Third Room", "New Name           : ");
  Answer("s", kEdit);
  const std::size_t after = List();
  // List() begins with c at the sysop prompt, so this run has to start at the sysop menu, not in
  // the editor.
  EXPECT_TRUE(session_.Run(SysopMenu).atPrompt);
  EXPECT_EQ(Listed(Shown(before)), (std::vector<std::string>{" 1 -- General", " 2 -- Second", " 3 -- Third"}));
  EXPECT_EQ(ConferenceFile(), "General\r\n 10 \r\nSecond\r\n 20 \r\nThird Room\r\n 30 \r\n");
  EXPECT_EQ(Listed(Shown(after)), (std::vector<std::string>{" 1 -- General", " 2 -- Second", " 3 -- Third Room"}));
}

}  // namespace
}  // namespace bbs
