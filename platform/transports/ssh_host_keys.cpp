/*
 * Supplies one private host key for each entry of kHostKeyKinds. LoadHostKeys builds each path and
 * passes it to LoadHostKey, which generates and stores a key when there is no file, and otherwise
 * has ImportHostKey check the stored text. A FileError raised on the way leaves with code 57, so
 * one bad key ends the whole load and no partial set is returned.
 */
#include "platform/transports/ssh_host_keys.h"

#include <optional>

#include "platform/core/files.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;

std::string KeyPath(const std::string& directory, const char* fileName) {
  if (directory.empty()) return fileName;
  return directory.back() == '/' ? directory + fileName : directory + "/" + fileName;
}

SshKey MakeKey(const HostKeyKind& kind, const std::string& path) {
  ssh_key made = nullptr;
  if (ssh_pki_generate(kind.type, kind.bits, &made) != SSH_OK) {
    throw FileError(kDeviceError, "cannot make the SSH host key " + path);
  }
  // Owned from here on, so the throw below frees the key.
  SshKey key(made);
  char* text = nullptr;
  if (ssh_pki_export_privkey_base64(key.get(), nullptr, nullptr, nullptr, &text) != SSH_OK) {
    throw FileError(kDeviceError, "cannot write the SSH host key " + path);
  }
  const std::string pem(text);
  ssh_string_free_char(text);
  RewriteWholeFile(path, pem, /*ownerOnly=*/true);
  return key;
}

SshKey ReadKey(const HostKeyKind& kind, const std::string& path, const std::string& pem) {
  SshKey key = ImportHostKey(kind, pem);
  if (!key) {
    throw FileError(kDeviceError, "the SSH host key " + path +
                                      " cannot be read (move it away to have a new one made)");
  }
  return key;
}

SshKey LoadHostKey(const HostKeyKind& kind, const std::string& path) {
  const std::optional<std::string> pem = ReadWholeFile(path);
  // An empty file still counts as present: its empty text goes to ReadKey and is refused, not
  // replaced.
  if (!pem) return MakeKey(kind, path);
  SshKey key = ReadKey(kind, path, *pem);
  const std::optional<FileStatus> status = ExamineFile(path);
  // 077 masks the group and other bits: 0644 leaves 044, so the same text is rewritten owner-only;
  // 0600 leaves 0 and the file is not touched.
  if (status && (status->permissions & 077) != 0) RewriteWholeFile(path, *pem, /*ownerOnly=*/true);
  return key;
}

}  // namespace

SshKey ImportHostKey(const HostKeyKind& kind, const std::string& pem) {
  ssh_key read = nullptr;
  const int rc = ssh_pki_import_privkey_base64(pem.c_str(), nullptr, nullptr, nullptr, &read);
  // Takes ownership before the checks, so a key of the wrong type is freed on return.
  SshKey key(read);
  if (rc != SSH_OK || !key || !ssh_key_is_private(key.get()) || ssh_key_type(key.get()) != kind.type) return {};
  return key;
}

const char* HostKeyTypeName(const HostKeyKind& kind) { return kind.type == SSH_KEYTYPE_ED25519 ? "Ed25519" : "RSA"; }

std::vector<SshKey> LoadHostKeys(const std::string& directory) {
  std::vector<SshKey> keys;
  for (const HostKeyKind& kind : kHostKeyKinds) {
    try {
      keys.push_back(LoadHostKey(kind, KeyPath(directory, kind.fileName)));
    } catch (const FileError& error) {
      // Whatever failed on the way, the line cannot be opened.
      if (error.code != kDeviceError) throw FileError(kDeviceError, error.what());
      throw;
    }
  }
  return keys;
}

}  // namespace platform
