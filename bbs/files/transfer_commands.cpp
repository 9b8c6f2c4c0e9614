/*
 * Builds the driver's command line by plain joining, so the names must have been vetted by the
 * caller beforehand.
 */
#include "bbs/files/transfer_commands.h"

namespace bbs {

namespace {

// Any key but X and Y counts as Z. Each verb ends in a space because the directory follows
// directly.
std::string_view DownloadVerb(char protocol) {
  switch (protocol) {
    case 'X': return "sx ";
    case 'Y': return "sb -k ";
    default: return "sz ";
  }
}

}  // namespace

std::string DownloadCommand(char protocol, std::string_view directory, std::string_view names) {
  return std::string(DownloadVerb(protocol)) + std::string(directory) + "\\" + std::string(names);
}

std::string UploadCommand(char protocol, std::string_view directory, std::string_view name) {
  switch (protocol) {
    case 'X': return "ha on  rc -y " + std::string(directory) + "\\" + std::string(name);
    case 'Y': return "ha bo rb " + std::string(directory);
    default: return "rz -r " + std::string(directory);
  }
}

}  // namespace bbs
