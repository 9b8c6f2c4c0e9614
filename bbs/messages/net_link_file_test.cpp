#include "bbs/messages/net_link_file.h"

#include <gtest/gtest.h>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/serial_renumbering.h"
#include "bbs/kernel/run_files.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

std::vector<std::uint32_t> LinkedSerials() {
  std::vector<std::uint32_t> serials;
  for (const formats::NetLink& link : SiteNetLinks().links) serials.push_back(link.serial);
  return serials;
}

// The links of messages near the top of the serials, then the renumbering
// that a save past 32,767 makes, and a start that finds its plan still
// there (a crash after the side file followed, before the plan went): the
// links follow once, and a reply still finds what it answers.
TEST(NetLinkFile, FollowsARenumberingOnceEvenWhenTheStartCarriesThePlanOutAgain) {
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, {.maxMessages = 6, .maxLines = 2});
  session.AddUser("ANN ADAMS", "pw", 20);
  for (int slot = 1; slot <= 3; ++slot) session.PutMessage("Bee Sysop", "ALL", 1, "m", {"x"});
  for (int slot = 1; slot <= 3; ++slot) {
    formats::MessageHeader header = HeaderAt(slot);
    header.serial = static_cast<std::int16_t>(32764 + slot);
    WriteHeaderAt(slot, header);
  }
  SITE.NEXTMSG = 32768;
  formats::NetLinks& links = SiteNetLinks();
  links.scanFrom = 32766;
  links.Put({32765, formats::NetLinkKind::kEchoIn, {21, 1, 2, 0}, "21:1/2 00000001", ""});
  links.Put({32767, formats::NetLinkKind::kSent, {21, 1, 2, 0}, "", "21:1/2 00000001"});
  SaveSiteNetLinks();

  // The plan the renumbering writes, from the base and the marks as they are.
  std::vector<std::int16_t> marks;
  for (std::int64_t record = 1; record <= USERFILE.RecordCount(); ++record) {
    marks.push_back(formats::DecodeUserRecord(USERFILE.Read(record)).refNumber);
  }
  const std::optional<formats::SerialRenumbering> plan = formats::PlanSerialRenumbering(AllHeaders(), marks);
  ASSERT_TRUE(plan);
  ASSERT_TRUE(RenumberSerials());
  EXPECT_EQ(LinkedSerials(), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(SiteNetLinks().scanFrom, 2u);
  const std::string followed = session.site().Read(std::string(formats::kNetLinksFile));

  // The plan left behind: the start carries it out again.
  session.NextCall();
  session.site().Write(formats::kSerialRenumberingFile, formats::SerializeSerialRenumbering(*plan));
  FinishRenumbering();
  EXPECT_EQ(session.site().Read(std::string(formats::kNetLinksFile)), followed);
  EXPECT_EQ(LinkedSerials(), (std::vector<std::uint32_t>{1, 3}));
  const formats::NetLink* reply = SiteNetLinks().Find(3);
  ASSERT_NE(reply, nullptr);
  ASSERT_NE(SiteNetLinks().FindByMsgId(reply->replyTo), nullptr);
  EXPECT_EQ(SiteNetLinks().FindByMsgId(reply->replyTo)->serial, 1u);
}

}  // namespace
}  // namespace bbs
