/*
 * Compares the real length of three record files with the length that the configured counts call
 * for. The counts become whole numbers first, each file gets a row with its expected size, and one
 * routine judges the rows alike. A file brings at most one finding: missing, too short or too
 * long.
 */
#include "check/record_checks.h"

#include <cstdint>
#include <string>

#include "formats/message_header.h"
#include "formats/message_text.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "platform/core/files.h"

namespace check {

namespace {

struct RecordFileSize {
  const char* file;
  std::int64_t records;      // configured
  std::int64_t length;       // bytes per record
  // Text for the finding only. It shows the setting's own value, while records holds the whole
  // number made from it, so MAXUSERS 50.5 stands beside 50 records.
  std::string countedBy;     // "MAXUSERS 50"
};

std::string Bytes(std::int64_t count) { return std::to_string(count) + " bytes"; }

void CheckSize(const RecordFileSize& expected, Findings& findings) {
  const std::optional<std::int64_t> size = platform::FileSize(expected.file);
  if (!size) {
    findings.Add(expected.file, "missing in this directory",
                 "restore it from a backup, or run bbssetup here again (it starts the site over)");
    return;
  }
  // With 50 user records of 76 bytes this is 3800: a file of 3724 is one record short, one of 3876
  // has one too many, and only 3800 passes.
  const std::int64_t wanted = expected.records * expected.length;
  if (*size == wanted) return;
  const std::string measure = Bytes(*size) + ", but " + expected.countedBy + " makes " +
                              std::to_string(expected.records) + " records of " +
                              std::to_string(expected.length) + ", " + Bytes(wanted);
  // The two cases need different cures: missing bytes must come from a backup, while surplus ones
  // can be cut off at the wanted length.
  if (*size < wanted) {
    findings.Add(expected.file, measure + "; the file is cut short",
                 "restore it from a backup, or run bbssetup here again (it starts the site over)");
  } else {
    findings.Add(expected.file,
                 measure + "; the bytes past them are left over from an earlier setup or a larger count",
                 "with the board stopped, truncate -s " + std::to_string(wanted) + " " + expected.file +
                     " (the board never reads past the configured records)");
  }
}

}  // namespace

void CheckRecordFileSizes(const Site& site, Findings& findings) {
  const std::int64_t users = RecordsOf(site.config.MAXUSERS);
  const std::int64_t messages = RecordsOf(site.config.MAXMSGS);
  const std::int64_t lines = RecordsOf(site.config.MAXLINES);
  const RecordFileSize files[] = {
      {formats::kUserFile, users, static_cast<std::int64_t>(formats::kUserRecordLength),
       "MAXUSERS " + Shown(site.config.MAXUSERS)},
      {formats::kMessageHeaderFile, messages, static_cast<std::int64_t>(formats::kMessageHeaderLength),
       "MAXMSGS " + Shown(site.config.MAXMSGS)},
      {formats::kMessageTextFile, messages * lines, static_cast<std::int64_t>(formats::kMessageTextLength),
       "MAXMSGS " + Shown(site.config.MAXMSGS) + " x MAXLINES " + Shown(site.config.MAXLINES)},
  };
  for (const RecordFileSize& file : files) CheckSize(file, findings);
}

}  // namespace check
