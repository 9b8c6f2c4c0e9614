#include "bbs/messages/serial_renumbering.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_entry.h"
#include "bbs/messages/message_repair.h"
#include "formats/qwk_choices.h"
#include "formats/serial_renumbering.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kRenumbered = " Mssg Serials Renumbered, Next #";

// A base near the top of the serials: four messages, 32760 to 32766, the
// counter at 32767. ANN saw the first, BOB all four, CAT is new, and the
// caller DAN saw up to 32764. Their offline packets start at other marks.
class NearTheTop : public ::testing::Test {
 protected:
  NearTheTop() {
    const std::int16_t marks[] = {32761, 32767, 1, 32765};
    const char* names[] = {"ANN", "BOB", "CAT", "DAN"};
    for (int i = 0; i < 4; ++i) {
      formats::UserRecord user;
      user.name = names[i];
      user.password = "PW";
      user.level = 100;
      user.refNumber = marks[i];
      session_.AddUser(user);
    }
    session_.LogOn(4);
    for (std::int16_t serial : kOldSerials) Put(serial);
    SITE.NEXTMSG = 32767;
    WriteConfig();
    session_.site().Write(kQwk, kOfflineMarks);
  }

  // A message in the next slot with the given serial and its own block.
  void Put(std::int16_t serial) {
    session_.PutMessage("ANN", "ALL", 1, "Subject " + std::to_string(serial), {"A line"});
    formats::MessageHeader header = HeaderAt(++slots_);
    header.serial = serial;
    WriteHeaderAt(slots_, header);
  }

  // The caller types a public message and saves it.
  void SaveOne() {
    auto& script = session_.script();
    script.Type("Across the top\r", "Subject of Message: or <CR> to Exit to Main => ");
    script.Type("\r", "Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ");
    script.Type("1\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
    script.Type("Hello\r", "  1>");
    script.Type("\r", "  2>");
    script.Type("s", "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
    script.Type("\r", "Subject of Message: or <CR> to Exit to Main => ");
    ASSERT_TRUE(session_.Run(EnterMessage).atPrompt) << script.Caller();
    ASSERT_TRUE(doubles::Has(script.Caller(), "Message saved"));
  }

  // The serials of the first `slots` slots (all without a number).
  std::vector<int> Serials(int slots = SITE.MAXMSGS) {
    std::vector<int> serials;
    for (const formats::MessageHeader& header : HeadersFrom(1, slots)) serials.push_back(header.serial);
    return serials;
  }
  std::int16_t MarkOf(int record) { return formats::DecodeUserRecord(USERFILE.Read(record)).refNumber; }
  // Which slots each user sees as new.
  std::vector<std::vector<int>> NewMail() {
    std::vector<std::vector<int>> seen;
    const std::vector<int> serials = Serials();
    for (int record = 1; record <= 4; ++record) {
      std::vector<int> slots;
      for (std::size_t i = 0; i < serials.size() && serials[i] != 0; ++i) {
        if (serials[i] >= MarkOf(record)) slots.push_back(static_cast<int>(i) + 1);
      }
      seen.push_back(slots);
    }
    return seen;
  }
  int StoredCounter() { return std::stoi(doubles::FileLine(session_.site().Read("KORVOCFG.DAT"), 10)); }

  static constexpr std::int16_t kOldSerials[] = {32760, 32762, 32765, 32766};
  // After the save of 32767: ANN new from slot 2, BOB only the saved one,
  // CAT everything, DAN from slot 3.
  const std::vector<std::vector<int>> kNewMail{{2, 3, 4, 5}, {5}, {1, 2, 3, 4, 5}, {3, 4, 5}};
  // ANN's packet starts at slot 2, BOB's at the saved one, CAT's at slot 3,
  // and DAN's mark stands one past everything.
  const std::string kQwk{formats::kQwkChoicesFile};
  const std::string kOfflineMarks = "1 32762 1\r\n2 32767 1 3\r\n3 32763 1\r\n4 32768\r\n";
  const std::vector<formats::OfflineMark> kOldOfflineMarks{{1, 32762}, {2, 32767}, {3, 32763}, {4, 32768}};
  const std::string kMovedOfflineMarks = "1 2 1\r\n2 5 1 3\r\n3 3 1\r\n4 6\r\n";
  BoardSession session_;
  int slots_ = 0;
};

TEST_F(NearTheTop, TheSaveThatTakes32767RenumbersFromOne) {
  SaveOne();
  EXPECT_EQ(Serials(6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(SITE.NEXTMSG, 6);
  EXPECT_EQ(StoredCounter(), 6);
  EXPECT_EQ(NewMail(), kNewMail);
  EXPECT_EQ(session_.site().Read(kQwk), kMovedOfflineMarks);
  EXPECT_EQ(USER.URN, 3);  // the caller's mark in memory moved too
  EXPECT_EQ(doubles::Count(session_.site().Read("ACTIVITY.LOG"), kRenumbered + "6\r\n"), 1u);
  EXPECT_EQ(session_.site().Read(formats::kSerialRenumberingFile), "");
  // The next message goes on from there, with no renumbering.
  SaveOne();
  EXPECT_EQ(HeaderAt(6).serial, 6);
  EXPECT_EQ(StoredCounter(), 7);
  EXPECT_EQ(doubles::Count(session_.site().Read("ACTIVITY.LOG"), kRenumbered), 1u);
}

// A crash anywhere in the renumbering: the start finishes it from its
// plan, and each user's new mail is what it would have been.
TEST_F(NearTheTop, AStartFinishesARenumberingCutOffAnywhere) {
  Put(32767);  // the save's header is written, its counter not yet
  struct Cut {
    const char* where;
    bool plan;
    int headers;  // renumbered before the crash
    int users;
    bool counter;
    bool offline;
  };
  const Cut cuts[] = {
      {"before the plan", false, 0, 0, false, false},
      {"after the plan", true, 0, 0, false, false},
      {"among the headers", true, 2, 0, false, false},
      {"among the users", true, 5, 2, false, false},
      {"before the counter", true, 5, 4, false, false},
      {"before the offline marks", true, 5, 4, true, false},
      {"before the plan goes", true, 5, 4, true, true},
  };
  const std::string headers = session_.site().Read("KORVOMSG.HDR");
  const std::string users = session_.site().Read("KORVOUSR.HDR");
  const std::string config = session_.site().Read("KORVOCFG.DAT");
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    session_.NextCall();
    session_.site().Write("KORVOMSG.HDR", headers);
    session_.site().Write("KORVOUSR.HDR", users);
    session_.site().Write("KORVOCFG.DAT", config);
    session_.site().Write(kQwk, kOfflineMarks);
    ReadBoardConfig();
    const std::optional<formats::SerialRenumbering> plan =
        formats::PlanSerialRenumbering(AllHeaders(), {32761, 32767, 1, 32765}, kOldOfflineMarks);
    ASSERT_TRUE(plan);
    if (cut.plan) session_.site().Write(formats::kSerialRenumberingFile, formats::SerializeSerialRenumbering(*plan));
    for (int i = 0; i < cut.headers; ++i) {
      formats::MessageHeader header = HeaderAt(i + 1);
      header.serial = plan->Moves()[static_cast<std::size_t>(i)].to;
      WriteHeaderAt(i + 1, header);
    }
    for (int i = 0; i < cut.users; ++i) {
      std::string record = USERFILE.Read(i + 1);
      formats::SetUserRefNumber(record, plan->NewMark(plan->OldMarks()[static_cast<std::size_t>(i)]));
      USERFILE.Write(i + 1, record);
    }
    if (cut.counter) {
      SITE.NEXTMSG = plan->Next();
      WriteConfig();
    }
    if (cut.offline) session_.site().Write(kQwk, kMovedOfflineMarks);
    // The start after a crash.
    FinishRenumbering();
    RepairMessageBase();
    EXPECT_EQ(Serials(6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(StoredCounter(), 6);
    EXPECT_EQ(NewMail(), kNewMail);
    EXPECT_EQ(session_.site().Read(kQwk), kMovedOfflineMarks);
    EXPECT_EQ(session_.site().Read(formats::kSerialRenumberingFile), "");
  }
  // Only the start that found no plan renumbered (and logged it) itself.
  EXPECT_EQ(doubles::Count(session_.site().Read("ACTIVITY.LOG"), kRenumbered + "6\r\n"), 1u);
}

// A base whose counter stood at 32767 for several saves: those messages
// share the serial. The start keeps them all and tells them apart; a
// caller whose mark is 32767 still sees them as new.
TEST_F(NearTheTop, SharedSerialsAreKeptAndRenumbered) {
  for (int i = 0; i < 3; ++i) Put(32767);
  SITE.NEXTMSG = 32770;
  WriteConfig();
  RepairMessageBase();
  EXPECT_EQ(Serials(8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(StoredCounter(), 8);
  EXPECT_EQ(MarkOf(2), 5);  // BOB: the three that shared 32767
  EXPECT_EQ(HeaderAt(7).block, 6);
}

// After a clean end the start reads no header; a counter past the field is
// renumbered by the next save, before the message takes its serial.
TEST_F(NearTheTop, ASaveWithTheCounterPastTheFieldRenumbersFirst) {
  Put(32767);
  Put(32767);
  SITE.NEXTMSG = 32800;
  WriteConfig();
  SaveOne();
  EXPECT_EQ(Serials(8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(StoredCounter(), 8);
  EXPECT_EQ(MarkOf(2), 5);
}

// The counter after a renumbering is one above the last serial, so the
// base takes no 32,767th message even with a slot free for it.
TEST(SerialField, ABaseTakesNoMoreThan32766Messages) {
  doubles::SiteOptions options;
  options.maxMessages = formats::kHighestSerial;
  options.maxLines = 1;
  BoardSession session(BoardSession::Who::kCaller, options);
  session.LogOn(session.AddUser("DAN", "PW", 100));
  std::string headers;
  for (int slot = 1; slot <= formats::kMostMessages; ++slot) {
    formats::MessageHeader header;
    header.conference = 1;
    header.serial = static_cast<std::int16_t>(slot);
    header.block = static_cast<std::int16_t>(slot - 1);
    headers += formats::EncodeMessageHeader(header);
  }
  session.site().Write("KORVOMSG.HDR", headers + formats::EmptyMessageHeader());
  SITE.NEXTMSG = formats::kHighestSerial;
  auto& script = session.script();
  script.Type("Full\r", "Subject of Message: or <CR> to Exit to Main => ");
  script.Type("\r", "Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ");
  script.Type("1\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
  EXPECT_TRUE(session.Run(EnterMessage).atPrompt);
  EXPECT_TRUE(doubles::Has(script.Caller(), "Sorry, out of Space")) << script.Caller();
  EXPECT_EQ(HeaderAt(formats::kHighestSerial).serial, 0);
}

}  // namespace
}  // namespace bbs
