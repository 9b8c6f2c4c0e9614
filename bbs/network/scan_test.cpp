/*
 * Checks the scan against a real site directory: which messages leave, what the packet says, and
 * how the node's lock is respected. ScanSite sets up a board in one echo area with an uplink; the
 * tests store messages, add links as the toss and the reader would, and run ScanOutgoing. Results
 * are read back through the file list, as a mailer would find them, and from the returned counts.
 */
#include "bbs/network/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_store.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/network/network_files.h"
#include "formats/ftn_message_text.h"
#include "formats/ftn_packet.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

namespace fs = std::filesystem;

struct ScanSite {
  // The base has room for 10 messages; the fuller test needs 8, counting the one stored by the
  // constructor.
  doubles::BoardSession session{doubles::BoardSession::Who::kCaller, {.maxMessages = 10, .maxLines = 5}};
  formats::FtnSettings settings;
  // Initialised from session, so it must be declared after it.
  fs::path outbound = session.site().Directory() / "ftn" / "outbound";

  ScanSite() {
    settings.address = formats::FtnAddress{21, 1, 100, 0};
    settings.uplink = formats::FtnAddress{21, 1, 2, 0};
    settings.password = "SECRET";
    settings.inbound = (session.site().Directory() / "ftn" / "inbound").string();
    settings.outbound = outbound.string();
    settings.origin = "Korvo Test";
    settings.areas = {{"FSX_GEN", 1}};
    session.AddUser("JANE CALLER", "pw", 20);
    // Stored in a conference that is carried, but before the links start: its serial lies below
    // scanFrom, which is all that holds it back.
    session.PutMessage("JANE CALLER", "ALL", 1, "Before joining", {"old"});
    StartNetLinksIfNew();
  }

  // Stores a message in a free slot and returns its serial, which the tests need to attach a link.
  // A full base would give no slot to dereference.
  int Store(int conference, const std::string& to, const std::string& subject) {
    formats::MessageHeader header;
    header.from = "JANE CALLER";
    header.to = to;
    header.date = "01-04-2027";
    header.time = "12:30:00";
    header.conference = static_cast<std::int16_t>(conference);
    header.subject = subject;
    return StoreMessage(*FindFreeSlot(), header, {"Text of " + subject}, 0)->serial;
  }

  // The name is the uplink's net 1 and node 2, each as four hexadecimal digits.
  fs::path FileList() const { return outbound / "00010002.flo"; }

  // Every packet the .flo names, read.
  std::vector<formats::FtnPackedMessage> Sent() const {
    // Gathers the messages of all packets listed so far, so the counts add up over several scans.
    // Without a list the result is empty.
    std::vector<formats::FtnPackedMessage> sent;
    std::ifstream list(FileList());
    for (std::string line; std::getline(list, line);) {
      EXPECT_EQ(line.front(), '^');
      // The first character is the mark for the mailer, and the path starts after it.
      std::ifstream file(line.substr(1), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const formats::FtnPacketReadResult read = formats::ReadFtnPacket(bytes);
      EXPECT_TRUE(read.ok()) << read.error;
      EXPECT_EQ(read.packet.header.password, "SECRET");
      EXPECT_EQ(read.packet.header.dest, *settings.uplink);
      sent.insert(sent.end(), read.packet.messages.begin(), read.packet.messages.end());
    }
    return sent;
  }
};

TEST(Scan, SendsWhatCallersWroteOnceAndNothingThatCameFromTheNetwork) {
  ScanSite site;
  const int echo = site.Store(1, "ALL", "Echo out");
  // Conference 2 has no area in the settings, so this message must stay.
  site.Store(2, "ALL", "Not carried");
  const int tossed = site.Store(1, "ALL", "Came in");
  // The incoming kind is what keeps this message from going back to the uplink, although its
  // conference is carried.
  SiteNetLinks().Put({static_cast<std::uint32_t>(tossed), formats::NetLinkKind::kEchoIn, {21, 1, 2, 0},
                      "21:1/2 0000beef", ""});
  const int netmailIn = site.Store(0, "JANE CALLER", "Netmail in");
  SiteNetLinks().Put({static_cast<std::uint32_t>(netmailIn), formats::NetLinkKind::kNetmailIn, {21, 3, 7, 0},
                      "21:3/7 00000005", ""});
  // Replies to both, as the reader records them.
  const int echoReply = site.Store(1, "Bee Sysop", "R:Came in");
  // An empty MSGID beside a filled reply field means a reply not yet sent; the scan fills in the
  // MSGID.
  SiteNetLinks().Put({static_cast<std::uint32_t>(echoReply), formats::NetLinkKind::kSent, {21, 1, 2, 0}, "",
                      "21:1/2 0000beef"});
  const int netmailReply = site.Store(0, "Cee Sysop", "R:Netmail in");
  SiteNetLinks().Put({static_cast<std::uint32_t>(netmailReply), formats::NetLinkKind::kSent, {21, 3, 7, 0}, "",
                      "21:3/7 00000005"});
  // Shares conference 0 with the netmail reply but has no link, so it must not leave the board.
  site.Store(0, "JANE CALLER", "Local private");

  const ScanOutcome outcome = ScanOutgoing(site.settings);
  // "Echo out" and "R:Came in" are the two echomails, and "R:Netmail in" is the one netmail.
  EXPECT_EQ(outcome.echomail, 2);
  EXPECT_EQ(outcome.netmail, 1);
  const std::vector<formats::FtnPackedMessage> sent = site.Sent();
  ASSERT_EQ(sent.size(), 3u);
  // The fixed positions below hold because the scan sorts by serial, which is the order of
  // storing.
  EXPECT_EQ(sent[0].subject, "Echo out");
  const formats::FtnMessageText first = formats::SplitFtnMessageText(sent[0].text);
  EXPECT_EQ(first.area, "FSX_GEN");
  EXPECT_EQ(formats::FtnKludgeValue(first, "REPLY"), std::nullopt);
  EXPECT_EQ(sent[1].subject, "R:Came in");
  EXPECT_EQ(formats::FtnKludgeValue(formats::SplitFtnMessageText(sent[1].text), "REPLY"), "21:1/2 0000beef");
  const formats::FtnMessageText netmail = formats::SplitFtnMessageText(sent[2].text);
  // Netmail carries no area; its INTL line names the destination first and then the sender, both
  // without the point.
  EXPECT_EQ(netmail.area, "");
  EXPECT_EQ(formats::FtnKludgeValue(netmail, "INTL"), "21:3/7 21:1/100");
  EXPECT_EQ(formats::FtnKludgeValue(netmail, "REPLY"), "21:3/7 00000005");
  EXPECT_EQ(sent[2].to, "Cee Sysop");
  // What went out has its MSGID for a reply that comes back.
  const formats::NetLink* out = SiteNetLinks().Find(static_cast<std::uint32_t>(echo));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(formats::FtnKludgeValue(first, "MSGID"), out->msgId);

  // Nothing is sent twice, also after a restart.
  site.session.NextCall();
  // The links must have reached the disk for this to hold, since the new call starts from the
  // stored files.
  EXPECT_EQ(ScanOutgoing(site.settings).echomail, 0);
  // Still three: the second scan added no packet to the list.
  EXPECT_EQ(site.Sent().size(), 3u);
}

TEST(Scan, WaitsWhileTheMailerHoldsTheNodesLock) {
  ScanSite site;
  site.Store(1, "ALL", "Echo out");
  fs::create_directories(site.outbound);
  // Stands in for a mailer in session; its presence is what counts, not its text.
  std::ofstream(site.outbound / "00010002.bsy") << "binkd";
  EXPECT_TRUE(ScanOutgoing(site.settings).busy);
  EXPECT_FALSE(fs::exists(site.FileList()));
  fs::remove(site.outbound / "00010002.bsy");
  // The same message leaves now, which shows that the busy scan did not move the marks past it.
  EXPECT_EQ(ScanOutgoing(site.settings).echomail, 1);
  // The scan has to remove its own lock, or the mailer could not take the node.
  EXPECT_FALSE(fs::exists(site.outbound / "00010002.bsy"));
  EXPECT_EQ(site.Sent().size(), 1u);
}

}  // namespace
}  // namespace bbs
