/*
 * Compares the base files' size, modification time and inode with those recorded when the last run
 * ended. StampCleanEnd records them and TakeCleanEnd uses the record up at the next start; both
 * get their list from BaseFileStamps, so order and fields agree. CALL.unclean, set by
 * MarkRunUnclean, suppresses the stamp.
 */
#include "bbs/kernel/clean_end.h"

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "formats/clean_end.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

constexpr const char* kStampName = formats::kCleanEndFile;
// Every file the start's repairs read or write.
constexpr std::array<const char*, 5> kBaseFiles{formats::kBoardConfigFile, formats::kMessageHeaderFile,
                                                formats::kMessageTextFile, formats::kUserFile,
                                                formats::kNameIndexFile};

std::vector<formats::FileStamp> BaseFileStamps() {
  std::vector<formats::FileStamp> stamps;
  for (const char* name : kBaseFiles) {
    // The size stays -1 when ExamineFile gives no status, which no real size equals: a file that
    // appeared or vanished since the stamp makes the comparison fail.
    formats::FileStamp stamp{name, -1, 0, 0};
    if (std::optional<platform::FileStatus> status = platform::ExamineFile(DataPath(name))) {
      stamp.size = status->size;
      stamp.modified = status->modified;
      stamp.inode = status->inode;
    }
    stamps.push_back(stamp);
  }
  return stamps;
}

}  // namespace

bool TakeCleanEnd() {
  try {
    const std::string path = DataPath(kStampName);
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) return false;
    // Removed before it is parsed, so a damaged stamp is used up too; a FileError here turns the
    // answer into false.
    platform::RemoveFileDurably(path);
    const std::optional<std::vector<formats::FileStamp>> stamped = formats::ParseCleanEnd(*bytes);
    return stamped && *stamped == BaseFileStamps();
  } catch (const platform::FileError& failure) {
    std::fprintf(stderr, "bbs: %s\n", failure.what());
    return false;
  }
}

std::uint64_t BaseWrites() { return USERFILE.WriteCount() + MSGHEADERS.WriteCount() + MSGTEXT.WriteCount(); }

void MarkRunUnclean() { CALL.unclean = true; }

void StampCleanEnd() {
  // A run that never opened the base (or closed it already) vouches for
  // nothing; its data directory may not even be set.
  if (CALL.unclean || !USERFILE.IsOpen()) return;
  try {
    // The flush comes before BaseFileStamps runs: a write after it could change the size or time
    // being stamped.
    for (platform::RecordFile* file : {&USERFILE, &MSGHEADERS, &MSGTEXT}) {
      if (file->IsOpen()) file->Flush();
    }
    platform::RewriteWholeFile(DataPath(kStampName), formats::SerializeCleanEnd(BaseFileStamps()));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bbs: the clean end is not stamped: %s\n", failure.what());
  }
}

}  // namespace bbs
