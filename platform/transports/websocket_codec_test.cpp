/*
 * Feeds hand-built client frames to the codec and compares the call data and the output byte for
 * byte with what is expected. The cases cover refused frames, input cut between any two bytes, the
 * caller's close, and the board's own data and close.
 */
#include "platform/transports/websocket_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A frame's first byte has the FIN bit on top and the opcode in its low four bits; a data frame
// without kFin is a fragment with more to follow.
constexpr char kFin = '\x80';
constexpr char kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9;

// A frame as a client sends it: masked with `mask` unless told otherwise.
std::string ClientFrame(char first, std::string_view payload, bool masked = true) {
  std::string frame(1, first);
  const char maskBit = masked ? '\x80' : '\0';
  if (payload.size() < 126) {
    frame += static_cast<char>(maskBit | static_cast<char>(payload.size()));
  } else {
    // 126 announces a two-byte length, high byte first: 300 goes out as 1 and 44. A payload past
    // 65535 would not fit.
    frame += static_cast<char>(maskBit | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
  }
  const std::string mask = "\x1F\x2E\x3D\x4C";
  if (masked) frame += mask;
  for (std::size_t i = 0; i < payload.size(); ++i) frame += masked ? static_cast<char>(payload[i] ^ mask[i % 4]) : payload[i];
  return frame;
}

std::string ServerFrame(char first, std::string_view payload) {
  // The payload must stay below 126 bytes, since its size is written as the single length byte.
  return std::string{first, static_cast<char>(payload.size())} + std::string(payload);
}

const std::string kProtocolError = ServerFrame(kFin | kClose, "\x03\xEA");
const std::string kBareClose = ServerFrame(kFin | kClose, "");  // a frame that cannot be read at all

struct Refusal {
  const char* what;
  std::string frame;
  std::string close = kProtocolError;
};

TEST(WebSocketCodec, RefusesWhatAServerMustNotTake) {
  const Refusal refusals[] = {
      {"an unmasked frame", ClientFrame(kFin | kBinary, "ATDT", false)},
      {"a reserved bit", ClientFrame(kFin | '\x40' | kBinary, "x")},
      {"an unknown opcode", ClientFrame(kFin | 3, "x")},
      {"a control frame too long", ClientFrame(kFin | kPing, std::string(126, 'p')), kBareClose},
      {"a continuation of nothing", ClientFrame(kFin | kContinuation, "x")},
  };
  for (const Refusal& refusal : refusals) {
    WebSocketCodec codec;
    // The valid frame behind the bad one must yield nothing, as reading stops at the refusal.
    EXPECT_EQ(codec.Decode(refusal.frame + ClientFrame(kFin | kBinary, "more")), "") << refusal.what;
    EXPECT_TRUE(codec.Ended()) << refusal.what;
    EXPECT_EQ(codec.TakeOutput(), refusal.close) << refusal.what;
  }
}

TEST(WebSocketCodec, DataStreamsThroughHoweverTheReadsCutIt) {
  const std::string big(300, 'k');
  // "JO" lacks kFin, so "HN" completes its message with the ping lying in between.
  const std::string stream = ClientFrame(kFin | kBinary, "ATDT") + ClientFrame(kText, "JO") +
                             ClientFrame(kFin | kPing, "hi") + ClientFrame(kFin | kContinuation, "HN") +
                             ClientFrame(kFin | kBinary, big);
  WebSocketCodec whole;
  EXPECT_EQ(whole.Decode(stream), "ATDTJOHN" + big);
  EXPECT_EQ(whole.TakeOutput(), ServerFrame(kFin | '\x0A', "hi"));  // the pong, between the fragments
  EXPECT_FALSE(whole.Ended());

  WebSocketCodec byByte;
  std::string data;
  // Headers, masks and payloads now span many calls, so the codec must carry its place in the
  // frame from one to the next.
  for (char c : stream) data += byByte.Decode(std::string(1, c));
  EXPECT_EQ(data, "ATDTJOHN" + big);
  EXPECT_EQ(byByte.TakeOutput(), ServerFrame(kFin | '\x0A', "hi"));
}

TEST(WebSocketCodec, TheCallersCloseIsAnsweredAndEndsTheCall) {
  WebSocketCodec codec;
  EXPECT_EQ(codec.Decode(ClientFrame(kFin | kBinary, "bye") + ClientFrame(kFin | kClose, "\x03\xE9")), "bye");
  EXPECT_TRUE(codec.Ended());
  EXPECT_EQ(codec.TakeOutput(), ServerFrame(kFin | kClose, "\x03\xE9"));
}

TEST(WebSocketCodec, TheBoardSendsBinaryFramesAndClosesWithItsReason) {
  WebSocketCodec codec;
  EXPECT_EQ(codec.Encode("CONNECT 2400"), ServerFrame(kFin | kBinary, "CONNECT 2400"));
  const std::string big(70000, 'z');
  // 70000 is 1 * 65536 + 17 * 256 + 112, hence the last bytes 1, 0x11 and 0x70.
  const std::string header{kFin | kBinary, '\x7F', 0, 0, 0, 0, 0, 1, '\x11', '\x70'};  // 70000 in 8 bytes
  EXPECT_EQ(codec.Encode(big), header + big);
  EXPECT_FALSE(codec.Ended());
  // The literal is split because the B would otherwise be read as another hex digit of the escape;
  // 0x03E8 is 1000, the normal closure.
  EXPECT_EQ(codec.Close("BUSY"), ServerFrame(kFin | kClose, "\x03\xE8" "BUSY"));
  EXPECT_EQ(codec.Encode("late"), "");
}

}  // namespace
}  // namespace platform
