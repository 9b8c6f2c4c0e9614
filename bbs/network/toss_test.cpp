/*
 * Runs TossInbound on a temporary board and checks what ends up in the message base, in bad/ and
 * in inbound. FromUplink builds a message, Packet wraps messages into packet bytes, and
 * NetworkSite puts them into inbound and reads the results back. The board is kept tiny, six
 * messages of five lines, so that splitting and a full base take only a few lines of input. The
 * last test also runs the scan after a toss that broke off.
 */
#include "bbs/network/toss.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/network/scan.h"
#include "formats/ftn_export.h"
#include "formats/ftn_packet.h"
#include "formats/zip_archive.h"
#include "platform/core/files.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

namespace fs = std::filesystem;

const formats::FtnAddress kBoard{21, 1, 100, 0};
const formats::FtnAddress kUplink{21, 1, 2, 0};

// The board's place on the network, with its mailer's folders in the site.
struct NetworkSite {
  // Six places and five lines a message: the tests on splitting and on a full base count on these
  // numbers.
  doubles::BoardSession session{doubles::BoardSession::Who::kCaller, {.maxMessages = 6, .maxLines = 5}};
  formats::FtnSettings settings;
  // Built from `session`, so it must be declared after it.
  fs::path inbound = session.site().Directory() / "ftn" / "inbound";

  NetworkSite() {
    fs::create_directories(inbound);
    settings.address = kBoard;
    settings.uplink = kUplink;
    // Upper case here and lower case in Packet: the tests that expect messages stored also show
    // that case does not matter in the password.
    settings.password = "SECRET";
    settings.inbound = inbound.string();
    settings.outbound = (session.site().Directory() / "ftn" / "outbound").string();
    settings.origin = "Test";
    // The one area carried; any other name, such as FSX_XYZ below, is unknown to the toss.
    settings.areas = {{"FSX_GEN", 1}};
    session.AddUser("SYSOP", "pw", 6000);
    session.AddUser("JANE CALLER", "pw", 20);
  }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(inbound / name, std::ios::binary) << bytes;
  }
  // Empty when bad/ does not exist, since the toss creates it only when it has something to put
  // there.
  std::vector<std::string> Bad() const {
    std::vector<std::string> names;
    const fs::path bad = inbound.parent_path() / "bad";
    if (fs::exists(bad)) {
      for (const auto& entry : fs::directory_iterator(bad)) names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<formats::MessageHeader> Stored() const {
    std::vector<formats::MessageHeader> stored;
    for (const formats::MessageHeader& header : AllHeaders()) {
      // Serial 0 marks a free slot. The rest come back in slot order, which lets a test address
      // them by index.
      if (header.serial != 0) stored.push_back(header);
    }
    return stored;
  }
};

// A message as node B writes it: echomail with AREA, or netmail with INTL.
formats::FtnPackedMessage FromUplink(const std::string& area, const std::string& to, std::uint32_t id,
                                     std::vector<std::string> lines = {"Hello."}) {
  // `id` goes into both the subject and the MSGID, so two calls with the same area and id give
  // messages the toss takes for duplicates. An empty area makes it netmail.
  formats::FtnOutgoing out;
  out.from = kUplink;
  out.uplink = kBoard;
  out.area = area;
  out.to = kBoard;
  out.fromName = "Bee Sysop";
  out.toName = to;
  out.subject = "Subject " + std::to_string(id);
  out.written = {2027, 1, 4, 12, 0, 0};
  out.lines = std::move(lines);
  out.msgIdSerial = id;
  out.program = "Node B";
  out.origin = "Node B";
  return formats::BuildFtnMessage(out);
}

// Sent from the uplink to the board; a test passes another password to have the packet refused.
std::string Packet(std::vector<formats::FtnPackedMessage> messages, const std::string& password = "secret") {
  formats::FtnPacket packet;
  packet.header.orig = kUplink;
  packet.header.dest = kBoard;
  packet.header.year = 2027;
  packet.header.password = password;
  packet.messages = std::move(messages);
  return formats::WriteFtnPacket(packet);
}

// Three messages give four stored ones: the one for an unknown user fills five lines, and with the
// sysop's note on top its last line moves to a second part.
TEST(Toss, EchomailGoesToItsConferenceAndNetmailToTheUserNamed) {
  NetworkSite net;
  // The last one fills its message: the sysop's note takes a line of it.
  net.Put("0000000a.pkt", Packet({FromUplink("FSX_GEN", "All", 1), FromUplink("", "Jane Caller", 2),
                                  FromUplink("", "Nobody Here", 3, {"a", "b", "c", "d", "e"})}));
  const TossOutcome outcome = TossInbound(net.settings);
  EXPECT_FALSE(outcome.trouble);
  const std::vector<formats::MessageHeader> stored = net.Stored();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0].conference, 1);
  EXPECT_EQ(stored[1].conference, 0);
  EXPECT_EQ(stored[1].to.substr(0, 11), "JANE CALLER");
  // For no user of the board: the sysop's, with the name it was for.
  EXPECT_EQ(stored[2].to.substr(0, 5), "SYSOP");
  // The note and four lines make up the five a message may hold; "e" opens the next part, which
  // carries no note.
  EXPECT_EQ(ReadMessageLines(stored[2].block),
            (std::vector<std::string>{"(for Nobody Here)", "a", "b", "c", "d"}));
  EXPECT_EQ(ReadMessageLines(stored[3].block).front(), "e");
  EXPECT_EQ(stored[3].to.substr(0, 5), "SYSOP");
  const formats::NetLink* link = NetworkLinkOf(stored[1].serial);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->kind, formats::NetLinkKind::kNetmailIn);
  EXPECT_EQ(link->origin, kUplink);
  // The link keeps the MSGID of the incoming message, built here from the uplink's address and the
  // id 2 given above.
  EXPECT_EQ(link->msgId, formats::FtnMsgId(kUplink, 2));
  EXPECT_FALSE(fs::exists(net.inbound / "0000000a.pkt"));
}

TEST(Toss, APacketThatCannotBeTossedWholeGoesToBadAndNothingOfItIsStored) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string good = Packet({FromUplink("FSX_GEN", "All", 1)});
  const std::vector<Case> cases = {
      {"wrong password", Packet({FromUplink("FSX_GEN", "All", 1)}, "WRONG")},
      {"unknown area", Packet({FromUplink("FSX_GEN", "All", 1), FromUplink("FSX_XYZ", "All", 2)})},
      {"truncated", good.substr(0, good.size() - 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new site for each case, so that messages and bad/ start out empty and the file name can be
    // reused.
    NetworkSite net;
    net.Put("00000001.pkt", c.bytes);
    const TossOutcome outcome = TossInbound(net.settings);
    EXPECT_TRUE(outcome.trouble);
    EXPECT_TRUE(net.Stored().empty());
    EXPECT_EQ(net.Bad(), std::vector<std::string>{"00000001.pkt"});
    EXPECT_FALSE(fs::exists(net.inbound / "00000001.pkt"));
  }
}

TEST(Toss, ABundleIsTossedPacketByPacketAndADamagedOneGoesToBad) {
  NetworkSite net;
  const std::optional<std::string> bundle =
      formats::WriteZip({{"00000001.pkt", Packet({FromUplink("FSX_GEN", "All", 1)})},
                         {"00000002.pkt", Packet({FromUplink("FSX_GEN", "All", 2)}, "WRONG")}});
  ASSERT_TRUE(bundle);
  net.Put("0000ff9e.mo0", *bundle);
  // A ZIP archive has its directory at the end, so the first half alone cannot be read as one.
  net.Put("0000ff9e.tu1", bundle->substr(0, bundle->size() / 2));
  TossInbound(net.settings);
  EXPECT_EQ(net.Stored().size(), 1u);
  // A refused packet is named after its bundle and itself, while a damaged bundle keeps its own
  // name.
  EXPECT_EQ(net.Bad(), (std::vector<std::string>{"0000ff9e.mo0-00000002.pkt", "0000ff9e.tu1"}));
  EXPECT_TRUE(fs::is_empty(net.inbound));
}

// Covers both places a repeat is caught: the second message within the first file, and the one in
// the second file by the ids kept from the first. Three arrive, one is stored, two are dropped.
TEST(Toss, TheSameMessageTwiceIsStoredOnce) {
  NetworkSite net;
  net.Put("00000001.pkt", Packet({FromUplink("FSX_GEN", "All", 7), FromUplink("FSX_GEN", "All", 7)}));
  net.Put("00000002.pkt", Packet({FromUplink("FSX_GEN", "All", 7)}));
  const TossOutcome outcome = TossInbound(net.settings);
  EXPECT_EQ(outcome.stored, 1);
  EXPECT_EQ(outcome.dupes, 2);
}

TEST(Toss, AFullBaseLeavesThePacketInInboundUntilAPurgeMakesRoom) {
  NetworkSite net;
  // Five of the six places are taken, which leaves one.
  for (int i = 0; i < 5; ++i) net.session.PutMessage("A", "ALL", 1, "local", {"x"});
  // Seven lines at five a message: two parts, one slot free.
  net.Put("00000001.pkt", Packet({FromUplink("FSX_GEN", "All", 1, std::vector<std::string>(7, "line"))}));
  TossOutcome outcome = TossInbound(net.settings);
  EXPECT_TRUE(outcome.stayed);
  // Still the five local ones: the part that would have fitted is not stored alone.
  EXPECT_EQ(net.Stored().size(), 5u);
  EXPECT_TRUE(fs::exists(net.inbound / "00000001.pkt"));
  // Stands in for a purge. The block is freed and the serial set to 0, because the toss needs a
  // free block as well as a free slot for each part; with the place left before, that makes two.
  formats::MessageHeader freed = HeaderAt(1);
  FreeMessageBlock(freed.block);
  freed.serial = 0;
  WriteHeaderAt(1, freed);
  outcome = TossInbound(net.settings);
  EXPECT_FALSE(outcome.trouble);
  EXPECT_EQ(net.Stored().size(), 6u);
  EXPECT_FALSE(fs::exists(net.inbound / "00000001.pkt"));
}

}  // namespace
}  // namespace bbs

namespace bbs {
namespace {

// A toss cut off after the messages of a file were stored and before their
// links were written (here: the counter cannot be written): the scan that
// follows sends none of them back to the network.
TEST(Toss, MessagesStoredBeforeAFailureAreNotScannedBackOut) {
  NetworkSite net;
  net.Put("00000001.pkt", Packet({FromUplink("FSX_GEN", "All", 1), FromUplink("FSX_GEN", "All", 2)}));
  const fs::path config = net.session.site().Directory() / "KORVOCFG.DAT";
  // Read before the file is removed, so that it can be put back as it was before the toss.
  const std::string bytes = net.session.site().Read("KORVOCFG.DAT");
  fs::remove(config);
  // A directory under the file's name makes the write of the configuration fail, which comes after
  // the messages are stored and before the links are saved.
  fs::create_directory(config);
  EXPECT_THROW(TossInbound(net.settings), platform::FileError);
  fs::remove(config);
  net.session.site().Write("KORVOCFG.DAT", bytes);
  // The packet is removed only after all the writes, so it is still there.
  EXPECT_TRUE(fs::exists(net.inbound / "00000001.pkt"));
  net.session.NextCall();
  ASSERT_EQ(net.Stored().size(), 2u);
  const ScanOutcome scan = ScanOutgoing(net.settings);
  // Both messages are in the base, but the scan mark was saved beyond their serials before they
  // were stored.
  EXPECT_EQ(scan.echomail, 0);
}

}  // namespace
}  // namespace bbs
