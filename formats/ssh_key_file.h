// The SSH line's host key files as the board writes them (the OpenSSH
// private key format for Ed25519, PKCS#8 PEM for RSA), read far enough to
// tell whether a file holds an unencrypted private key of its kind, so the
// site check can say so without loading any cryptography.
#pragma once

#include <optional>
#include <string_view>

namespace formats {

enum class HostKeyType { kEd25519, kRsa };

struct HostKeyFile {
  const char* fileName;
  HostKeyType type;
  const char* typeName;  // as the sysop reads it: "Ed25519", "RSA"
};
// Ed25519 for today's clients; RSA for the older terminal programs that
// callers of a board still use.
inline constexpr HostKeyFile kHostKeyFiles[] = {
    {"KORVOSSH.KEY", HostKeyType::kEd25519, "Ed25519"},
    {"KORVORSA.KEY", HostKeyType::kRsa, "RSA"},
};

// The kind of private key the text of a key file holds: an OpenSSH key
// ("openssh-key-v1", unencrypted, one key), a PKCS#8 key ("BEGIN PRIVATE
// KEY") or a PKCS#1 RSA key ("BEGIN RSA PRIVATE KEY"), each whole and
// well-formed; nullopt for anything else (cut short, encrypted, damaged,
// or a key of a kind the line does not use).
std::optional<HostKeyType> HostKeyFileType(std::string_view text);

}  // namespace formats
