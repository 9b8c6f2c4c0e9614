/*
 * Turns WebSocket bytes into call data and back by driving wslay through callbacks that work on
 * strings instead of a socket. Decode lends its bytes as input_, from which Receive feeds wslay;
 * payload gathers in decoded_ and frames to send in output_. Both are swapped out when handed
 * over, so nothing is returned twice. Once failed_ is set, no more input is read.
 */
#include "platform/transports/websocket_codec.h"

#include <wslay/wslay.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

WebSocketCodec& Codec(void* user) { return *static_cast<WebSocketCodec*>(user); }

ssize_t OnReceive(wslay_event_context_ptr context, std::uint8_t* buffer, std::size_t size, int, void* user) {
  const long taken = Codec(user).Receive(buffer, size);
  // Running out of input is how a Decode normally ends: WOULDBLOCK makes wslay_event_recv return
  // 0, so failed_ stays unset and a half-read frame goes on in the next call.
  if (taken == 0) {
    wslay_event_set_error(context, WSLAY_ERR_WOULDBLOCK);
    return -1;
  }
  return taken;
}

ssize_t OnSend(wslay_event_context_ptr, const std::uint8_t* bytes, std::size_t size, int, void* user) {
  Codec(user).Send(bytes, size);
  return static_cast<ssize_t>(size);
}

void OnFrameStart(wslay_event_context_ptr, const wslay_event_on_frame_recv_start_arg* frame, void* user) {
  Codec(user).FrameStarts(frame->opcode);
}

void OnChunk(wslay_event_context_ptr, const wslay_event_on_frame_recv_chunk_arg* chunk, void* user) {
  Codec(user).Payload(chunk->data, chunk->data_length);
}

const wslay_event_callbacks kCallbacks = {
    OnReceive, OnSend, nullptr, OnFrameStart, OnChunk, nullptr, nullptr,
};

}  // namespace

WebSocketCodec::WebSocketCodec() {
  // wslay keeps this pointer for its callbacks, so the codec must stay at one address.
  if (wslay_event_context_server_init(&context_, &kCallbacks, this) != 0) throw std::bad_alloc();
  // Data goes on as it comes; only control frames (125 bytes at most) are held whole.
  wslay_event_config_set_no_buffering(context_, 1);
}

WebSocketCodec::~WebSocketCodec() { wslay_event_context_free(context_); }

long WebSocketCodec::Receive(std::uint8_t* buffer, std::size_t size) {
  const std::size_t taken = std::min(size, input_.size());
  std::memcpy(buffer, input_.data(), taken);
  input_.remove_prefix(taken);
  return static_cast<long>(taken);
}

void WebSocketCodec::FrameStarts(std::uint8_t opcode) {
  // Set anew for each frame: a ping between two fragments stays out of decoded_, and the
  // continuation after it counts as data again.
  inData_ = opcode == WSLAY_TEXT_FRAME || opcode == WSLAY_BINARY_FRAME || opcode == WSLAY_CONTINUATION_FRAME;
}

void WebSocketCodec::Payload(const std::uint8_t* bytes, std::size_t size) {
  if (inData_) decoded_.append(reinterpret_cast<const char*>(bytes), size);
}

std::string WebSocketCodec::Decode(std::string_view bytes) {
  input_ = bytes;
  if (!failed_ && wslay_event_get_read_enabled(context_) && wslay_event_recv(context_) != 0) failed_ = true;
  input_ = {};
  // Runs after a failure too, so a close owed to the caller still reaches output_.
  SendQueued();
  std::string data;
  data.swap(decoded_);
  return data;
}

std::string WebSocketCodec::Encode(std::string_view data) {
  if (data.empty()) return {};
  wslay_event_msg message{WSLAY_BINARY_FRAME, reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
  // Once a close is queued wslay refuses further messages, and only what output_ already held is
  // returned.
  if (wslay_event_queue_msg(context_, &message) == 0) SendQueued();
  return TakeOutput();
}

std::string WebSocketCodec::Close(std::string_view reason) {
  if (wslay_event_queue_close(context_, WSLAY_CODE_NORMAL_CLOSURE, reinterpret_cast<const std::uint8_t*>(reason.data()),
                              reason.size()) == 0) {
    SendQueued();
  }
  return TakeOutput();
}

std::string WebSocketCodec::TakeOutput() {
  std::string output;
  output.swap(output_);
  return output;
}

void WebSocketCodec::SendQueued() {
  if (wslay_event_send(context_) != 0) failed_ = true;
}

bool WebSocketCodec::Ended() const {
  return failed_ || wslay_event_get_close_received(context_) || wslay_event_get_close_sent(context_);
}

}  // namespace platform
