#include "platform/transports/telnet_codec.h"

#include <libtelnet.h>

#include <utility>

namespace platform {

namespace {

constexpr char kIAC = '\xFF';

// What we do on our side (us) and let the client do (him) when asked.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

void TelnetCodec::Free::operator()(telnet_t* telnet) const { telnet_free(telnet); }

TelnetCodec::TelnetCodec() : telnet_(telnet_init(kOptions, &TelnetCodec::OnEvent, 0, this)) {
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetCodec::~TelnetCodec() = default;

std::string TelnetCodec::Decode(std::string_view fromClient) {
  decoding_ = true;
  // An IAC and the byte after it reach libtelnet on their own: how it
  // recovers from a malformed command depends on where its input ends (a
  // stream would decode differently as the network happens to cut it), and
  // nothing after a refused command may be read at all. Data between
  // commands goes in runs.
  std::size_t at = 0;
  while (at < fromClient.size() && !refused_) {
    const bool iac = fromClient[at] == kIAC;
    std::size_t length = 1;
    if (!afterIac_ && !iac) {
      const std::size_t next = fromClient.find(kIAC, at);
      length = (next == std::string_view::npos ? fromClient.size() : next) - at;
    }
    telnet_recv(telnet_.get(), fromClient.data() + at, length);
    afterIac_ = !afterIac_ && iac;
    at += length;
  }
  decoding_ = false;
  return std::exchange(decoded_, {});
}

void TelnetCodec::Encode(std::string_view data) {
  if (!data.empty()) telnet_send(telnet_.get(), data.data(), data.size());
}

std::string TelnetCodec::TakeOutput() { return std::exchange(output_, {}); }

void TelnetCodec::TakeData(std::string_view data) {
  for (char byte : data) {
    if (clientBinary_) {
      decoded_.push_back(byte);
      continue;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (byte == '\n' || byte == '\0') continue;
    }
    decoded_.push_back(byte);
    afterCr_ = byte == '\r';
  }
}

bool TelnetCodec::Sends(std::string_view bytes) {
  // libtelnet sends each negotiation as one piece of three bytes.
  if (bytes.size() != 3 || bytes[0] != kIAC) return true;
  const auto command = static_cast<unsigned char>(bytes[1]);
  const auto option = static_cast<unsigned char>(bytes[2]);
  unsigned char* last = nullptr;
  if (command == TELNET_WILL || command == TELNET_WONT) last = &lastOurs_[option];
  if (command == TELNET_DO || command == TELNET_DONT) last = &lastTheirs_[option];
  if (last == nullptr) return true;
  // libtelnet refuses every repeat of a request for an option it does not
  // take; the same refusal again would only confirm the state the option
  // has. (An agreement is never repeated: a request for an option in the
  // state it has already gets none.)
  const bool refusal = command == TELNET_WONT || command == TELNET_DONT;
  if (decoding_ && refusal && *last == command) return false;
  *last = command;
  return true;
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& codec = *static_cast<TelnetCodec*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      codec.TakeData(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_SEND:
      if (codec.Sends(std::string_view(event->data.buffer, event->data.size))) {
        codec.output_.append(event->data.buffer, event->data.size);
      }
      break;
    case TELNET_EV_WILL:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) {
        codec.clientBinary_ = true;
        codec.afterCr_ = false;
      }
      break;
    case TELNET_EV_WONT:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) codec.clientBinary_ = false;
      break;
    case TELNET_EV_COMPRESS:
      // Compression runs from a server to its client only. A client that
      // sends its start marker would make libtelnet inflate everything it
      // sends from then on (a kilobyte to a megabyte): the call is refused.
      if (event->compress.state != 0) codec.refused_ = true;
      break;
    default:
      // Other commands, sub-negotiations and protocol warnings carry no data.
      break;
  }
}

}  // namespace platform
