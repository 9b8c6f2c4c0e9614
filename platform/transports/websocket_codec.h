// The frames of a web call once its WebSocket is open (RFC 6455), with
// wslay: the caller's frames in, call data out, and the board's data as
// binary frames. The protocol's rules for a server hold: a frame the
// caller sends unmasked, with reserved bits, an unknown opcode or a
// control frame too long fails the call with a close of 1002 (protocol
// error); a ping is answered with a pong; a close is answered with a close
// and ends the call. Data streams through as it arrives, however long its
// frame. Pure: the bytes come and go through strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct wslay_event_context;

namespace platform {

class WebSocketCodec {
 public:
  WebSocketCodec();
  ~WebSocketCodec();
  WebSocketCodec(const WebSocketCodec&) = delete;
  WebSocketCodec& operator=(const WebSocketCodec&) = delete;

  // The caller's bytes; returns the call data they carried. Answers the
  // caller is owed (a pong, a close) wait in TakeOutput().
  std::string Decode(std::string_view bytes);
  // Call data as one binary frame, for the socket.
  std::string Encode(std::string_view data);
  // The close that ends the call from the board's side, with the reason
  // the page shows ("BUSY", "NO CARRIER").
  std::string Close(std::string_view reason);
  std::string TakeOutput();
  // The call is over from the caller's side: he closed, or broke the protocol.
  bool Ended() const;

  // For wslay's callbacks.
  long Receive(std::uint8_t* buffer, std::size_t size);
  void Send(const std::uint8_t* bytes, std::size_t size) { output_.append(reinterpret_cast<const char*>(bytes), size); }
  void FrameStarts(std::uint8_t opcode);
  void Payload(const std::uint8_t* bytes, std::size_t size);

 private:
  void SendQueued();

  wslay_event_context* context_ = nullptr;
  std::string_view input_;  // the bytes of the Decode under way
  std::string decoded_;
  std::string output_;
  bool inData_ = false;  // the frame being received carries call data
  bool failed_ = false;
};

}  // namespace platform
