// The server side of a telnet connection (libtelnet underneath): offers
// character-at-a-time mode and binary both ways, keeps telnet commands out
// of the data in both directions, doubles 0xFF on the way out and undoubles
// it on the way in. While the client does not send binary, its end of line
// (CR LF or CR NUL) arrives as one CR, as the telnet rules say. A request
// for an option in the state it already has is answered at most once (no
// negotiation loops, and a flood of requests cannot pile up answers).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace platform {

class TelnetCodec {
 public:
  // Queues the offer: WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY, DO BINARY.
  TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;
  ~TelnetCodec();

  // Bytes from the client in, its data out; answers to its negotiation
  // are queued for TakeOutput.
  std::string Decode(std::string_view fromClient);
  // Data for the client, queued (with 0xFF doubled) for TakeOutput.
  void Encode(std::string_view data);
  // Everything queued for the client since the last take.
  std::string TakeOutput();

  // The client has agreed to send binary (it said WILL BINARY).
  bool ClientSendsBinary() const { return clientBinary_; }
  // The client sent what no client may (the start of compressed data):
  // nothing more of it is decoded, and the call is to be dropped.
  bool Refused() const { return refused_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void TakeData(std::string_view data);
  // Whether libtelnet's bytes for the client go out; false for a refusal
  // that repeats the last negotiation sent for its option.
  bool Sends(std::string_view bytes);

  struct Free {
    void operator()(telnet_t* telnet) const;
  };
  std::unique_ptr<telnet_t, Free> telnet_;
  std::string output_;
  std::string decoded_;
  bool clientBinary_ = false;
  bool refused_ = false;
  // The last byte given to libtelnet was an IAC that began a command.
  bool afterIac_ = false;
  // The last data byte was a CR outside binary: a LF or NUL after it belongs to it.
  bool afterCr_ = false;
  // The last negotiation sent for each option: WILL or WONT for our side,
  // DO or DONT for the client's (0: none yet).
  std::array<unsigned char, 256> lastOurs_{};
  std::array<unsigned char, 256> lastTheirs_{};
  bool decoding_ = false;
};

}  // namespace platform
