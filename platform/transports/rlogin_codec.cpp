#include "platform/transports/rlogin_codec.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kWindowMagic("\xff\xff" "ss", 4);
constexpr std::size_t kWindowMessage = 12;  // the magic and four 16-bit sizes

}  // namespace

std::string RloginCodec::Decode(std::string_view fromClient) {
  std::string out;
  for (char c : fromClient) {
    if (stage_ == Stage::kOpening) {
      TakeOpening(c);
    } else if (stage_ == Stage::kData) {
      TakeData(c, out);
    }
  }
  // The start of the magic at the end of a read is data: a client sends
  // its window size in one piece, and a transfer's last bytes must not
  // wait for more. Once the whole magic has come, the sizes may follow.
  if (held_.size() < kWindowMagic.size()) out += std::exchange(held_, {});
  return out;
}

void RloginCodec::TakeOpening(char c) {
  if (opening_bytes_.empty() && c != '\0') {
    stage_ = Stage::kRefused;
    return;
  }
  opening_bytes_ += c;
  if (opening_bytes_.size() > kHandshakeLimit) {
    stage_ = Stage::kRefused;
    return;
  }
  if (c != '\0' || std::count(opening_bytes_.begin(), opening_bytes_.end(), '\0') < 4) return;
  // "\0" client "\0" server "\0" terminal/speed "\0"
  std::string fields[3];
  std::size_t at = 1;
  for (std::string& field : fields) {
    const std::size_t end = opening_bytes_.find('\0', at);
    field = opening_bytes_.substr(at, end - at);
    at = end + 1;
  }
  opening_.clientUser = fields[0];
  opening_.serverUser = fields[1];
  opening_.terminalType = fields[2].substr(0, fields[2].find('/'));
  opening_bytes_.clear();
  output_ += '\0';
  stage_ = Stage::kData;
}

void RloginCodec::TakeData(char c, std::string& out) {
  if (held_.empty() && c != kWindowMagic[0]) {
    out += c;
    return;
  }
  held_ += c;
  if (held_.size() <= kWindowMagic.size()) {
    if (held_ == kWindowMagic.substr(0, held_.size())) return;
    // Not a window-size message after all: its first byte is data, and
    // the rest is looked at again, as it may begin a message of its own.
    const std::string again = std::exchange(held_, {});
    out += again.front();
    for (std::size_t i = 1; i < again.size(); ++i) TakeData(again[i], out);
    return;
  }
  if (held_.size() == kWindowMessage) held_.clear();
}

std::string RloginCodec::TakeOutput() { return std::exchange(output_, {}); }

}  // namespace platform
