// Zip archives held in memory: the container of offline mail packets
// (<BBSID>.QWK, <BBSID>.REP) and of FTN mail bundles (*.mo0 .. *.su9).
// Reading is bounded, since every archive comes from outside: a caller's
// upload or a network's bundle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct ZipEntry {
  std::string name;  // as stored; never a path to open as it is
  std::string data;
};

// What a read may unpack. A bomb (a few kilobytes that inflate to
// gigabytes) or an archive of countless entries is refused whole.
struct ZipLimits {
  std::size_t maxEntries = 4096;
  std::uint64_t maxTotalBytes = 64ull << 20;  // uncompressed, all entries together
};

struct ZipReadResult {
  std::vector<ZipEntry> entries;  // in the archive's order; directories left out
  std::string error;              // empty when the archive was read whole
  bool ok() const { return error.empty(); }
};

// Every file entry of the archive, or an error and no entries: not a zip
// archive, damaged (a checksum or a length that does not hold), encrypted,
// or over the limits.
ZipReadResult ReadZip(std::string_view archive, const ZipLimits& limits = {});

// The entry of that name, compared without regard to case (DOS names).
const ZipEntry* FindZipEntry(const std::vector<ZipEntry>& entries, std::string_view name);

// A zip archive of the entries, deflated, in the order given; nothing when
// the archive could not be built (two entries of the same name).
std::optional<std::string> WriteZip(const std::vector<ZipEntry>& entries);

}  // namespace formats
