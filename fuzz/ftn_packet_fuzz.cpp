// An FTN packet from the network, as the toss reads it: a refused packet
// gives no message; one read whole is written again to the same messages;
// each text taken apart and put together again takes apart the same, and
// its conversion to code page 437 brings no control byte of its own; and
// what the toss would store fits the message base.
#include "formats/charset.h"
#include "formats/ftn_import.h"
#include "formats/ftn_message_text.h"
#include "formats/ftn_packet.h"
#include "fuzz/fuzz_check.h"

namespace {

bool Storable(const std::string& text, std::size_t width) {
  if (text.size() > width) return false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool SameText(const formats::FtnMessageText& a, const formats::FtnMessageText& b) {
  return a.area == b.area && a.kludges == b.kludges && a.lines == b.lines && a.seenBy == b.seenBy &&
         a.path == b.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const formats::FtnPacketReadResult read = formats::ReadFtnPacket(bytes);
  if (!read.ok()) {
    fuzz::Require(read.packet.messages.empty(), "a refused packet gives no message");
    return 0;
  }
  const formats::FtnPacketReadResult back = formats::ReadFtnPacket(formats::WriteFtnPacket(read.packet));
  fuzz::Require(back.ok(), "a packet written again reads");
  fuzz::Require(back.packet.messages.size() == read.packet.messages.size(), "every message is written again");
  for (std::size_t i = 0; i < read.packet.messages.size(); ++i) {
    const formats::FtnPackedMessage& a = read.packet.messages[i];
    const formats::FtnPackedMessage& b = back.packet.messages[i];
    fuzz::Require(a.to == b.to && a.from == b.from && a.subject == b.subject && a.text == b.text,
                  "names, subject and text are written again as read");
    fuzz::Require(a.origNet == b.origNet && a.origNode == b.origNode && a.attributes == b.attributes,
                  "numbers are written again as read");
    fuzz::Require(b.dateTime == a.dateTime.substr(0, formats::kFtnDateTimeLength), "the date is kept");

    const formats::FtnMessageText text = formats::SplitFtnMessageText(a.text);
    fuzz::Require(SameText(formats::SplitFtnMessageText(formats::JoinFtnMessageText(text)), text),
                  "a text put together takes apart the same");
    const formats::FtnImport in = formats::ImportFtnMessage(a, read.packet.header, 7);
    fuzz::Require(Storable(in.from, 30) && Storable(in.to, 30), "names fit their fields");
    fuzz::Require(!in.parts.empty(), "a message is stored as one part at least");
    for (const formats::MessagePart& part : in.parts) {
      fuzz::Require(Storable(part.subject, 30), "a subject fits its field");
      fuzz::Require(!part.lines.empty() && part.lines.size() <= 7, "a part has from one to the site's lines");
      for (const std::string& line : part.lines) {
        fuzz::Require(!line.empty() && Storable(line, 75), "a stored line is a storable line");
      }
    }
    for (const std::string& line : text.lines) {
      const std::string converted = formats::Utf8ToCp437(line);
      for (char c : converted) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
          fuzz::Require(line.find(c) != std::string::npos, "a control byte comes only from itself");
        }
      }
    }
  }
  return 0;
}
