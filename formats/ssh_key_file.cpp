/*
 * Finds the type of an SSH host key, Ed25519 or RSA, from the text of its private key file.
 * HostKeyFileType tries three kinds of armour in turn; Dearmoured turns the block into bytes, and
 * a reader for that format walks through them, with Wire for OpenSSH's own encoding and TakeDer
 * for DER. Whether the key's numbers belong together is not checked. The readers hold views into
 * the decoded bytes, so these must outlive them.
 */
#include "formats/ssh_key_file.h"

#include <cstdint>
#include <string>

namespace formats {

namespace {

// The bytes between "-----BEGIN <label>-----" and "-----END <label>-----",
// base64-decoded; nullopt when the armour or the base64 is broken.
std::optional<std::string> Dearmoured(std::string_view text, std::string_view label) {
  const std::string begin = "-----BEGIN " + std::string(label) + "-----";
  const std::string end = "-----END " + std::string(label) + "-----";
  const std::size_t from = text.find(begin);
  if (from == std::string_view::npos) return std::nullopt;
  const std::size_t to = text.find(end, from + begin.size());
  if (to == std::string_view::npos) return std::nullopt;
  std::string bytes;
  std::uint32_t bits = 0;
  int held = 0;  // bits of `bits` not yet given out
  int count = 0;
  bool padded = false;
  for (char c : text.substr(from + begin.size(), to - from - begin.size())) {
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else if (c == '=') { padded = true; continue; }
    else if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    else return std::nullopt;
    if (padded) return std::nullopt;  // data after the padding
    // Fewer than 8 bits are left over before each character, so 24 are ample. For "TWFu" the first
    // two values, 19 and 22, make 1238 in 12 bits: the upper 8 give 77, "M", and 4 bits stay.
    bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
    held += 6;
    ++count;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  // One character over a group of four holds 6 bits, too few for a byte; two or three give one or
  // two bytes.
  if (count % 4 == 1) return std::nullopt;
  return bytes;
}

// A reader of the SSH wire encoding (big-endian lengths).
class Wire {
 public:
  explicit Wire(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::uint32_t> Number() {
    if (bytes_.size() < 4) return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes_[i]);
    bytes_.remove_prefix(4);
    return n;
  }
  std::optional<std::string_view> Text() {
    const std::optional<std::uint32_t> length = Number();
    // A length past the end must be refused: substr would return less, and remove_prefix would
    // have undefined behaviour.
    if (!length || *length > bytes_.size()) return std::nullopt;
    std::string_view text = bytes_.substr(0, *length);
    bytes_.remove_prefix(*length);
    return text;
  }

 private:
  std::string_view bytes_;
};

std::optional<HostKeyType> OpensshKeyType(std::string_view bytes) {
  // The length is given because the zero byte belongs to the mark, and a constructor without it
  // would stop there.
  constexpr std::string_view kMagic("openssh-key-v1\0", 15);
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  Wire wire(bytes.substr(kMagic.size()));
  const auto cipher = wire.Text();
  const auto kdf = wire.Text();
  const auto kdfOptions = wire.Text();
  const auto keys = wire.Number();
  const auto publicKey = wire.Text();
  const auto privatePart = wire.Text();
  if (!privatePart || *cipher != "none" || *kdf != "none" || !kdfOptions->empty() || *keys != 1) {
    return std::nullopt;
  }
  Wire open(*privatePart);
  const auto check1 = open.Number();
  const auto check2 = open.Number();
  const auto type = open.Text();
  // The key type stands twice, in the public key and in the private part, and both must agree.
  if (!type || *check1 != *check2 || Wire(*publicKey).Text() != type) return std::nullopt;
  if (*type == "ssh-ed25519") {
    const auto publicBytes = open.Text();
    const auto secret = open.Text();
    if (!secret || publicBytes->size() != 32 || secret->size() != 64) return std::nullopt;
    return HostKeyType::kEd25519;
  }
  if (*type == "ssh-rsa") {
    for (int i = 0; i < 6; ++i) {  // n, e, d, iqmp, p, q
      if (!open.Text()) return std::nullopt;
    }
    return HostKeyType::kRsa;
  }
  return std::nullopt;
}

// A DER element: its tag and its contents, read from the front of `bytes`.
struct Der {
  unsigned char tag = 0;
  std::string_view contents;
};

std::optional<Der> TakeDer(std::string_view& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  Der element{static_cast<unsigned char>(bytes[0]), {}};
  std::size_t length = static_cast<unsigned char>(bytes[1]);
  std::size_t header = 2;
  // With the top bit set, the low 7 bits say how many bytes of length follow: after the tag, 82 01
  // 0A is a length of 266 and makes a header of 4 bytes.
  if (length & 0x80) {
    const std::size_t octets = length & 0x7F;
    // 0x80 alone would be an indefinite length, which DER does not allow.
    if (octets == 0 || octets > 4 || bytes.size() < 2 + octets) return std::nullopt;
    length = 0;
    for (std::size_t i = 0; i < octets; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[2 + i]);
    header += octets;
  }
  // Subtracting from the size cannot wrap, while header + length could where std::size_t has 32
  // bits.
  if (bytes.size() - header < length) return std::nullopt;
  element.contents = bytes.substr(header, length);
  bytes.remove_prefix(header + length);
  return element;
}

constexpr unsigned char kInteger = 0x02, kOctetString = 0x04, kNull = 0x05, kOid = 0x06, kSequence = 0x30;
constexpr std::string_view kRsaOid("\x2A\x86\x48\x86\xF7\x0D\x01\x01\x01", 9);  // 1.2.840.113549.1.1.1
constexpr std::string_view kEd25519Oid("\x2B\x65\x70", 3);                      // 1.3.101.112

// RSAPrivateKey: a sequence of nine integers and nothing after it.
bool IsRsaPrivateKey(std::string_view bytes) {
  const auto key = TakeDer(bytes);
  // TakeDer has moved `bytes` past the sequence, so what remains is data after it.
  if (!key || key->tag != kSequence || !bytes.empty()) return false;
  std::string_view fields = key->contents;
  for (int i = 0; i < 9; ++i) {
    const auto field = TakeDer(fields);
    if (!field || field->tag != kInteger || field->contents.empty()) return false;
  }
  return fields.empty();
}

std::optional<HostKeyType> Pkcs8KeyType(std::string_view bytes) {
  const auto info = TakeDer(bytes);
  if (!info || info->tag != kSequence || !bytes.empty()) return std::nullopt;
  std::string_view fields = info->contents;
  const auto version = TakeDer(fields);
  const auto algorithm = TakeDer(fields);
  const auto key = TakeDer(fields);
  // A failed TakeDer takes nothing off, so the reads after it fail as well and testing the last
  // one is enough.
  if (!key || version->tag != kInteger || algorithm->tag != kSequence || key->tag != kOctetString) {
    return std::nullopt;
  }
  std::string_view identifier = algorithm->contents;
  const auto oid = TakeDer(identifier);
  if (!oid || oid->tag != kOid) return std::nullopt;
  if (oid->contents == kRsaOid) {
    const auto parameters = TakeDer(identifier);
    if (!parameters || parameters->tag != kNull || !IsRsaPrivateKey(key->contents)) return std::nullopt;
    return HostKeyType::kRsa;
  }
  if (oid->contents == kEd25519Oid) {
    // The seed is wrapped twice: the outer octet string holds another, 04 20 and then the 32
    // bytes.
    std::string_view inner = key->contents;
    const auto seed = TakeDer(inner);
    if (!seed || seed->tag != kOctetString || seed->contents.size() != 32) return std::nullopt;
    return HostKeyType::kEd25519;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HostKeyType> HostKeyFileType(std::string_view text) {
  // The first block that decodes decides: if its reader refuses it, the other labels are not
  // tried. The search text holds the whole BEGIN marker, so "PRIVATE KEY" does not match inside
  // "RSA PRIVATE KEY".
  if (auto bytes = Dearmoured(text, "OPENSSH PRIVATE KEY")) return OpensshKeyType(*bytes);
  if (auto bytes = Dearmoured(text, "PRIVATE KEY")) return Pkcs8KeyType(*bytes);
  if (auto bytes = Dearmoured(text, "RSA PRIVATE KEY")) {
    if (IsRsaPrivateKey(*bytes)) return HostKeyType::kRsa;
  }
  return std::nullopt;
}

}  // namespace formats
