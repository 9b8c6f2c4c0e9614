// The host keys of the SSH line: made on the first start in the data
// directory, readable by their owner alone, and the same ones on every start
// after, so that a caller's known-hosts check passes from the second call on.
#pragma once

#include <libssh/libssh.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct SshKeyDeleter {
  void operator()(ssh_key key) const { ssh_key_free(key); }
};
using SshKey = std::unique_ptr<std::remove_pointer_t<ssh_key>, SshKeyDeleter>;

struct HostKeyKind {
  const char* fileName;
  ssh_keytypes_e type;
  int bits;
};
// Ed25519 for today's clients; RSA for the older terminal programs that
// callers of a board still use.
inline constexpr HostKeyKind kHostKeyKinds[] = {
    {"KORVOSSH.KEY", SSH_KEYTYPE_ED25519, 0},
    {"KORVORSA.KEY", SSH_KEYTYPE_RSA, 3072},
};

// The host keys in `directory` ("" for the current one), in the order of
// kHostKeyKinds; a missing one is made and written owner-only (0600), one
// that others may read is made owner-only. FileError 57 when a key cannot
// be made or written, or a key file cannot be read: that file is left as it
// is, since a new key would make every caller's client refuse the board.
std::vector<SshKey> LoadHostKeys(const std::string& directory);

// The key of `kind` in the text of a key file; null when the text holds no
// private key of that kind that the line can load.
SshKey ImportHostKey(const HostKeyKind& kind, const std::string& pem);
// "Ed25519", "RSA".
const char* HostKeyTypeName(const HostKeyKind& kind);

}  // namespace platform
