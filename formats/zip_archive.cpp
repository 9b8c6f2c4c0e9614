#include "formats/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace formats {

namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using ArchiveFile = std::unique_ptr<zip_file_t, FileCloser>;
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

}  // namespace

ZipReadResult ReadZip(std::string_view bytes, const ZipLimits& limits) {
  ZipReadResult result;
  const auto fail = [&result](std::string why) {
    result.entries.clear();
    result.error = std::move(why);
    return std::move(result);
  };
  // libzip takes no bytes for an empty archive; an empty upload is none.
  if (bytes.empty()) return fail("an empty file, not a zip archive");
  zip_error_t error;
  zip_error_init(&error);
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
  if (!source) {
    zip_error_fini(&error);
    return fail("cannot read the archive");
  }
  // CHECKCONS makes libzip hold the central directory to the local headers.
  Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail("not a readable zip archive (" + why + ")");
  }
  source.release();  // the archive owns it now
  zip_error_fini(&error);

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return fail("not a readable zip archive");
  if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
    return fail("more than " + std::to_string(limits.maxEntries) + " entries");
  }
  std::uint64_t total = 0;
  const auto tooLarge = [&limits] {
    return "more than " + std::to_string(limits.maxTotalBytes) + " bytes unpacked";
  };
  // The sizes the directory declares are checked first, so that a bomb is
  // refused before anything is inflated; the bytes inflated are counted
  // too, since a directory can lie.
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) return fail("a damaged entry");
    if (stat.valid & ZIP_STAT_SIZE) total += stat.size;
    if (total > limits.maxTotalBytes) return fail(tooLarge());
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      return fail("an encrypted entry");
    }
  }
  total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
    if (!name) return fail("a damaged entry");
    ZipEntry entry{name, {}};
    if (!entry.name.empty() && entry.name.back() == '/') continue;  // a directory
    ArchiveFile file(zip_fopen_index(archive.get(), i, 0));
    if (!file) return fail("entry " + entry.name + ": " + zip_strerror(archive.get()));
    char buffer[16384];
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
      if (got < 0) return fail("entry " + entry.name + ": " + zip_file_strerror(file.get()));
      if (got == 0) break;
      total += static_cast<std::uint64_t>(got);
      if (total > limits.maxTotalBytes) return fail(tooLarge());
      entry.data.append(buffer, static_cast<std::size_t>(got));
    }
    result.entries.push_back(std::move(entry));
  }
  return result;
}

const ZipEntry* FindZipEntry(const std::vector<ZipEntry>& entries, std::string_view name) {
  const auto same = [name](const ZipEntry& entry) {
    return std::equal(entry.name.begin(), entry.name.end(), name.begin(), name.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
  };
  const auto found = std::find_if(entries.begin(), entries.end(), same);
  return found == entries.end() ? nullptr : &*found;
}

std::optional<std::string> WriteZip(const std::vector<ZipEntry>& entries) {
  // libzip writes nothing at all for an archive without entries; a zip
  // file of none is its end record alone.
  if (entries.empty()) return std::string("PK\x05\x06") + std::string(18, '\0');
  zip_error_t error;
  zip_error_init(&error);
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_error_fini(&error);
  if (!buffer) return std::nullopt;
  zip_source_keep(buffer.get());  // kept past the archive's close, to be read back
  zip_error_init(&error);
  Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(buffer.get());  // the reference the failed open did not take
    return std::nullopt;
  }
  for (const ZipEntry& entry : entries) {
    // The data stays in `entries` until the close below has written it.
    zip_source_t* data = zip_source_buffer(archive.get(), entry.data.data(), entry.data.size(), 0);
    if (!data) return std::nullopt;
    const zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), data, ZIP_FL_ENC_CP437);
    if (index < 0) {
      zip_source_free(data);
      return std::nullopt;
    }
    // Level 6, zip's own: libzip's default (9) takes three times as long
    // for a packet only 5% smaller.
    zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  if (zip_close(archive.get()) != 0) return std::nullopt;
  archive.release();

  if (zip_source_open(buffer.get()) != 0) return std::nullopt;
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const zip_int64_t got = zip_source_read(buffer.get(), chunk, sizeof chunk);
    if (got < 0) {
      zip_source_close(buffer.get());
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  zip_source_close(buffer.get());
  return bytes;
}

}  // namespace formats
