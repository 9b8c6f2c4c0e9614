/*
 * Checks the names made for nodes, points, zones, packets and bundles against written-out results,
 * and that the two name tests accept and refuse the right files. The cases lean on the edges: the
 * largest numbers, negative differences and names one character too short or too long.
 */
#include "formats/ftn_outbound.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(FtnOutbound, NodesPointsAndZones) {
  struct Case {
    FtnAddress node;
    const char* zoneSuffix;
    const char* base;
  } cases[] = {
      {{21, 1, 100, 0}, "", "00010064"},
      {{21, 1, 100, 5}, "", "00010064.pnt/00000005"},
      {{2, 5020, 1042, 0}, ".002", "139c0412"},
      {{21, 65535, 65535, 65535}, "", "ffffffff.pnt/0000ffff"},
      {{4095, 1, 1, 0}, ".fff", "00010001"},
  };
  for (const Case& c : cases) {
    // The default zone is 21, so only zones 2 and 4095 get a suffix. 5020 is 139c in hex and 1042
    // is 0412.
    const FtnOutboundName name = FtnOutboundOf(c.node, 21);
    EXPECT_EQ(name.zoneSuffix, c.zoneSuffix) << c.base;
    EXPECT_EQ(name.base, c.base);
  }
}

TEST(FtnOutbound, ExtensionsByFlavor) {
  EXPECT_EQ(FtnPacketExtension(FtnFlavor::kNormal), "out");
  EXPECT_EQ(FtnPacketExtension(FtnFlavor::kCrash), "cut");
  EXPECT_EQ(FtnPacketExtension(FtnFlavor::kHold), "hut");
  EXPECT_EQ(FtnPacketExtension(FtnFlavor::kDirect), "dut");
  EXPECT_EQ(FtnPacketExtension(FtnFlavor::kImmediate), "iut");
  EXPECT_EQ(FtnFileListExtension(FtnFlavor::kNormal), "flo");
  EXPECT_EQ(FtnFileListExtension(FtnFlavor::kCrash), "clo");
  EXPECT_EQ(FtnFileListExtension(FtnFlavor::kHold), "hlo");
}

TEST(FtnOutbound, PacketAndBundleNames) {
  EXPECT_EQ(FtnPacketName(0x5f3a01bc), "5f3a01bc.pkt");
  // 100 - 2 = 98, which is 62 in hex; the nets are equal and give 0000.
  EXPECT_EQ(FtnBundleName({21, 1, 100, 0}, {21, 1, 2, 0}, 1, 0), "00000062.mo0");
  // 1 - 2 wraps to ffff and 2 - 100 to ff9e.
  EXPECT_EQ(FtnBundleName({21, 1, 2, 0}, {21, 2, 100, 0}, 0, 9), "ffffff9e.su9");
  EXPECT_EQ(FtnBundleName({21, 1, 2, 0}, {21, 1, 2, 0}, 6, 3), "00000000.sa3");
  for (const char* yes : {"00000062.mo0", "ABCDEF01.SU9", "x.th5", "0000ff9c.fr0"}) EXPECT_TRUE(IsFtnBundleName(yes)) << yes;
  // "x.mo00" fails because its dot is not fourth from the end, ".mo0" because nothing stands
  // before the dot.
  for (const char* no : {"00000062.mox", "a.mo", "notes.txt", ".mo0", "x.xx0", "x.mo00"}) {
    EXPECT_FALSE(IsFtnBundleName(no)) << no;
  }
  EXPECT_TRUE(IsFtnPacketName("5f3a01bc.PKT"));
  EXPECT_FALSE(IsFtnPacketName(".pkt"));
  EXPECT_FALSE(IsFtnPacketName("x.pkt.tmp"));
}

}  // namespace
}  // namespace formats
