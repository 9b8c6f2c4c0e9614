/*
 * Checks the record layout, the lookups and the renumbering on one sample of three links, which is
 * put in descending serial order so that the sorting shows. One test pins the bytes by offset, the
 * next goes through encoding, decoding and both lookups, and a third drives Follow. The last
 * damages an encoded sample in several ways and expects no result.
 */
#include "formats/net_links.h"

#include <gtest/gtest.h>

#include <map>

namespace formats {
namespace {

NetLinks Sample() {
  NetLinks links;
  links.nextMsgId = 0x12345678;
  // 40000 and 40001 lie above 32,767, so a serial held as a signed 16-bit number would not
  // survive.
  links.scanFrom = 40000;
  links.followedRenumbering = 0xCAFE;
  links.Put({40001, NetLinkKind::kSent, {21, 1, 100, 0}, "21:1/100 12345677", "21:3/7 0000beef"});
  links.Put({32767, NetLinkKind::kEchoIn, {21, 3, 7, 0}, "21:3/7 0000beef", ""});
  links.Put({5, NetLinkKind::kNetmailIn, {2, 5020, 1042, 7}, "2:5020/1042.7 00000001", ""});
  return links;
}

TEST(NetLinks, RecordsLieAtTheirOffsets) {
  const std::string bytes = EncodeNetLinks(Sample());
  ASSERT_EQ(bytes.size(), 16u + 3 * 160);
  // The explicit length keeps the NULs, at which a plain literal would end; 40000 is 0x9C40, hence
  // 40 9c.
  EXPECT_EQ(bytes.substr(0, 16), std::string("KNET\x78\x56\x34\x12\x40\x9c\x00\x00\xfe\xca\0\0", 16));
  const std::string first = bytes.substr(16, 160);  // serial 5 first
  EXPECT_EQ(first.substr(0, 8), std::string("\x05\0\0\0\x02\0\0\0", 8));
  // Net 5020 is 0x139C and node 1042 is 0x0412, each low byte first.
  EXPECT_EQ(first.substr(8, 8), std::string("\x02\x00\x9c\x13\x12\x04\x07\x00", 8));
  EXPECT_EQ(first.substr(16, 72), "2:5020/1042.7 00000001" + std::string(50, '\0'));
  EXPECT_EQ(first.substr(88, 72), std::string(72, '\0'));
  EXPECT_EQ(bytes.substr(16 + 2 * 160, 4), std::string("\x41\x9c\0\0", 4));  // 40001 last
}

TEST(NetLinks, ReadBackAndLookUp) {
  const std::optional<NetLinks> back = DecodeNetLinks(EncodeNetLinks(Sample()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nextMsgId, 0x12345678u);
  EXPECT_EQ(back->scanFrom, 40000u);
  EXPECT_EQ(back->followedRenumbering, 0xCAFEu);
  ASSERT_EQ(back->links.size(), 3u);
  ASSERT_NE(back->Find(32767), nullptr);
  EXPECT_EQ(back->Find(32767)->origin, (FtnAddress{21, 3, 7, 0}));
  EXPECT_EQ(back->Find(32768), nullptr);
  const NetLink* reply = back->Find(40001);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->kind, NetLinkKind::kSent);
  ASSERT_NE(back->FindByMsgId(reply->replyTo), nullptr);
  EXPECT_EQ(back->FindByMsgId(reply->replyTo)->serial, 32767u);
  EXPECT_EQ(back->FindByMsgId(""), nullptr);
  // A file without links is still valid: the header alone.
  EXPECT_TRUE(DecodeNetLinks(EncodeNetLinks(NetLinks{})));
}

TEST(NetLinks, FollowTheBasesSerials) {
  NetLinks links = Sample();
  // A renumbering: 5 is gone, 32767 becomes 2, 40001 becomes 1.
  const std::map<std::uint32_t, std::uint32_t> now = {{32767, 2}, {40001, 1}};
  // The two survivors swap order under their new serials, so Follow has to sort them again.
  links.Follow([&now](std::uint32_t serial) -> std::optional<std::uint32_t> {
    const auto found = now.find(serial);
    if (found == now.end()) return std::nullopt;
    return found->second;
  });
  ASSERT_EQ(links.links.size(), 2u);
  EXPECT_EQ(links.links[0].serial, 1u);
  EXPECT_EQ(links.links[0].kind, NetLinkKind::kSent);
  EXPECT_EQ(links.links[1].serial, 2u);
  EXPECT_EQ(links.links[1].msgId, "21:3/7 0000beef");
  EXPECT_EQ(links.Find(5), nullptr);
}

TEST(NetLinks, ADamagedFileIsNoneOfThem) {
  const std::string good = EncodeNetLinks(Sample());
  std::string badKind = good;
  badKind[16 + 4] = 9;
  std::string outOfOrder = good;
  // The second record's serial 32767 becomes 1, below the 5 before it.
  outOfOrder.replace(16 + 160, 4, std::string("\x01\0\0\0", 4));
  for (const std::string& bytes : {std::string(), std::string("KNET"), good.substr(0, good.size() - 1),
                                   "XNET" + good.substr(4), badKind, outOfOrder}) {
    EXPECT_FALSE(DecodeNetLinks(bytes));
  }
  NetLink longId{1, NetLinkKind::kSent, {}, std::string(100, 'm'), ""};
  NetLinks one;
  one.Put(longId);
  // An id of 72 fills its field and leaves no NUL to end it.
  EXPECT_EQ(DecodeNetLinks(EncodeNetLinks(one))->links[0].msgId, std::string(72, 'm'));
}

}  // namespace
}  // namespace formats
