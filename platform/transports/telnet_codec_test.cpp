#include "platform/transports/telnet_codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace platform {
namespace {

constexpr char IAC = '\xff', WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe', SB = '\xfa',
               SE = '\xf0', NOP = '\xf1';
constexpr char BINARY = 0, ECHO = 1, SGA = 3, NAWS = 31, TTYPE = 24;

std::string Bytes(std::initializer_list<char> bytes) { return std::string(bytes); }

// A codec whose client has said yes to everything offered and, with
// `binary`, also sends binary.
class Negotiated {
 public:
  explicit Negotiated(bool binary) {
    codec.TakeOutput();
    codec.Decode(Bytes({IAC, DO, ECHO, IAC, DO, SGA, IAC, DO, BINARY}));
    if (binary) codec.Decode(Bytes({IAC, WILL, BINARY}));
    else codec.Decode(Bytes({IAC, WONT, BINARY}));
    codec.TakeOutput();
  }
  TelnetCodec codec;
};

TEST(TelnetCodec, OffersCharacterModeAndBinaryOnConnect) {
  TelnetCodec codec;
  EXPECT_EQ(codec.TakeOutput(), Bytes({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY}));
  EXPECT_FALSE(codec.ClientSendsBinary());
}

TEST(TelnetCodec, AnswersTheClientsOwnRequests) {
  TelnetCodec codec;
  codec.TakeOutput();
  // Offers to send window sizes and terminal types are refused; a refusal
  // of our echo offer is its answer and needs none.
  EXPECT_EQ(codec.Decode(Bytes({IAC, WILL, NAWS, IAC, WILL, TTYPE, IAC, DONT, ECHO})), "");
  EXPECT_EQ(codec.TakeOutput(), Bytes({IAC, DONT, NAWS, IAC, DONT, TTYPE}));
  // Asked to echo after all, we agree.
  codec.Decode(Bytes({IAC, DO, ECHO}));
  EXPECT_EQ(codec.TakeOutput(), Bytes({IAC, WILL, ECHO}));
}

TEST(TelnetCodec, ARepeatedRequestIsAnsweredOnce) {
  TelnetCodec codec;
  codec.TakeOutput();
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += Bytes({IAC, DO, 99, IAC, WILL, NAWS, IAC, DO, ECHO});
  EXPECT_EQ(codec.Decode(flood + "x"), "x");
  EXPECT_EQ(codec.TakeOutput(), Bytes({IAC, WONT, 99, IAC, DONT, NAWS}));
  // A change of state is answered every time, however often it comes.
  for (int i = 0; i < 3; ++i) {
    codec.Decode(Bytes({IAC, DONT, ECHO, IAC, DO, ECHO}));
    EXPECT_EQ(codec.TakeOutput(), Bytes({IAC, WONT, ECHO, IAC, WILL, ECHO}));
  }
}

TEST(TelnetCodec, ClientBinaryFollowsItsWillAndWont) {
  TelnetCodec codec;
  codec.Decode(Bytes({IAC, WILL, BINARY}));
  EXPECT_TRUE(codec.ClientSendsBinary());
  codec.Decode(Bytes({IAC, WONT, BINARY}));
  EXPECT_FALSE(codec.ClientSendsBinary());
}

TEST(TelnetCodec, DoublesIacOnTheWayOut) {
  Negotiated n(true);
  n.codec.Encode(std::string("a\xff" "b\r\0\r\n", 7));
  EXPECT_EQ(n.codec.TakeOutput(), std::string("a\xff\xff" "b\r\0\r\n", 8));
}

// A hostile client's malformed subnegotiation: however the network cuts
// the stream, it decodes one way.
TEST(TelnetCodec, AStreamDecodesTheSameWhereverItIsCut) {
  const std::string stream =
      Bytes({IAC, SB, 86, IAC, 'A', '\x8e', DONT, SE, '~', IAC, SB, TTYPE, IAC, 'z', 'b', 'c'});
  Negotiated whole(false);
  const std::string expected = whole.codec.Decode(stream);
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    Negotiated pieces(false);
    std::string got = pieces.codec.Decode(stream.substr(0, cut));
    got += pieces.codec.Decode(stream.substr(cut));
    EXPECT_EQ(got, expected) << "cut after " << cut << " bytes";
  }
}

// Compression runs from server to client only; a client's start marker
// would have libtelnet inflate what follows (here 85 bytes to 64 KB).
TEST(TelnetCodec, AClientThatStartsCompressionIsRefused) {
  const std::string deflated =
      std::string("\x78\xda\xed\xc1\x81\x00\x00\x00\x00\x80\x20\xb6\xfd\xa5\x16\xa9\x0a", 17) +
      std::string(63, '\0') + "\x6a\x1e\x87\x03\xd0";
  Negotiated n(true);
  EXPECT_EQ(n.codec.Decode("ok"), "ok");
  EXPECT_FALSE(n.codec.Refused());
  EXPECT_EQ(n.codec.Decode(Bytes({IAC, SB, 86, IAC, SE}) + deflated), "");
  EXPECT_TRUE(n.codec.Refused());
  EXPECT_EQ(n.codec.Decode("more"), "");
}

struct DecodeCase {
  bool binary;
  std::string in;
  std::string out;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << (c.binary ? "binary-" : "text-");
  for (unsigned char byte : c.in) {
    if (std::isalnum(byte)) *out << byte;
    else *out << '.' << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
  }
}

class TelnetDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TelnetDecodes, DataReachesTheBoardWithoutTelnetCommands) {
  const DecodeCase& c = GetParam();
  Negotiated n(c.binary);
  std::string out;
  // Byte by byte as well as whole, so state across reads is exercised.
  for (char byte : c.in) out += n.codec.Decode(std::string(1, byte));
  EXPECT_EQ(out, c.out);
  Negotiated whole(c.binary);
  EXPECT_EQ(whole.codec.Decode(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetDecodes,
    ::testing::Values(
        DecodeCase{false, "name\r\n", "name\r"},
        DecodeCase{false, std::string("name\r\0", 6), "name\r"},
        DecodeCase{false, "a\rb", "a\rb"},
        DecodeCase{false, "\r\r\n", "\r\r"},
        DecodeCase{false, std::string("x\0y", 3), std::string("x\0y", 3)},
        DecodeCase{false, std::string("\xff\xff", 2), "\xff"},
        DecodeCase{false, Bytes({'a', IAC, NOP, 'b', IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE, 'c'}), "abc"},
        DecodeCase{false, Bytes({'\r', IAC, NOP, '\n'}), "\r"},
        DecodeCase{true, "name\r", "name\r"},
        DecodeCase{true, "a\r\nb", "a\r\nb"},
        DecodeCase{true, std::string("\r\0\0", 3), std::string("\r\0\0", 3)},
        DecodeCase{true, std::string("\x18\xff\xff\x01", 4), std::string("\x18\xff\x01", 3)}));

}  // namespace
}  // namespace platform
