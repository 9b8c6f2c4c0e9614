#include "platform/transports/rlogin_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

const std::string kOpening = "\0alice\0bob\0xterm-256color/38400\0"s;
const std::string kWindow = "\xff\xff" "ss\x00\x19\x00\x50\x00\x00\x00\x00"s;

TEST(RloginCodec, ReadsTheOpeningAndAnswersWithOneNul) {
  RloginCodec codec;
  EXPECT_EQ(codec.Decode(kOpening.substr(0, 10)), "");
  EXPECT_FALSE(codec.HandshakeDone());
  EXPECT_EQ(codec.TakeOutput(), "");
  // Data typed right behind the opening is the call's.
  EXPECT_EQ(codec.Decode(kOpening.substr(10) + "hi"), "hi");
  EXPECT_TRUE(codec.HandshakeDone());
  EXPECT_EQ(codec.TakeOutput(), "\0"s);
  EXPECT_EQ(codec.TakeOutput(), "");
  EXPECT_EQ(codec.Opening().clientUser, "alice");
  EXPECT_EQ(codec.Opening().serverUser, "bob");
  EXPECT_EQ(codec.Opening().terminalType, "xterm-256color");
}

TEST(RloginCodec, RefusesWhatNoClientSends) {
  RloginCodec notRlogin;
  notRlogin.Decode("GET / HTTP/1.0\r\n");
  EXPECT_TRUE(notRlogin.Refused());
  RloginCodec endless;
  endless.Decode("\0"s + std::string(RloginCodec::kHandshakeLimit, 'x'));
  EXPECT_TRUE(endless.Refused());
  EXPECT_EQ(endless.TakeOutput(), "");
}

TEST(RloginCodec, WindowSizeMessagesNeverReachTheData) {
  struct Case {
    std::string fromClient;
    std::string data;
  };
  const Case cases[] = {
      {"JOHN" + kWindow + "DOE\r", "JOHNDOE\r"},
      {kWindow + kWindow, ""},
      {"\xff" "a"s, "\xff" "a"s},                       // 0xFF as data
      {"\xff\xff" "sx"s, "\xff\xff" "sx"s},              // not the magic after all
      {"\xff"s + kWindow + "z", "\xff" "z"s},            // a data 0xFF right before one
      {"\xff\xff"s + kWindow, "\xff\xff"s},
  };
  for (const Case& c : cases) {
    RloginCodec codec;
    codec.Decode(kOpening);
    EXPECT_EQ(codec.Decode(c.fromClient), c.data);
  }
}

TEST(RloginCodec, AMessageCutBetweenReadsIsStillTakenOut) {
  const std::string stream = "ab" + kWindow + "cd";
  for (std::size_t cut = 6; cut < 2 + kWindow.size(); ++cut) {
    RloginCodec codec;
    codec.Decode(kOpening);
    std::string data = codec.Decode(stream.substr(0, cut));
    data += codec.Decode(stream.substr(cut));
    EXPECT_EQ(data, "abcd") << cut;
  }
  // The start of the magic that ends a read is data at once, so a
  // transfer never waits on it.
  for (const std::string& end : {"\xff"s, "\xff\xff"s, "\xff\xffs"s}) {
    RloginCodec codec;
    codec.Decode(kOpening);
    EXPECT_EQ(codec.Decode("data" + end), "data" + end);
  }
}

}  // namespace
}  // namespace platform
