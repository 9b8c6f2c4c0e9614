// The DOS file system of the board on Linux: "DIR\NAME" paths, names found
// case-insensitively when the exact name is absent, record files, appends
// and whole-file rewrites through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A failed file operation, with the board's condition code:
// 53 file not found, 52 not open, 57 device I/O error, 61 disk full,
// 63 bad record number, 75 path/file access error, 62 input past end.
struct FileError : std::runtime_error {
  FileError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;
};

// "DIR\NAME" (or a plain name) to a path of this machine: "\" becomes "/",
// and each part that does not exist exactly is looked up ignoring case.
std::string HostPath(std::string_view dosPath);
bool FileExists(std::string_view dosPath);
// Names compared as DOS does: letters a-z equal to A-Z.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// Size in bytes; nullopt when the file does not exist.
std::optional<std::int64_t> FileSize(std::string_view dosPath);

// What a look at a file tells without opening it (links followed).
struct FileStatus {
  bool directory = false;
  bool regular = false;
  std::uint32_t permissions = 0;  // the 07777 bits of the mode
  std::uint64_t device = 0;       // device and inode tell whether two
  std::uint64_t inode = 0;        // paths name the same file
  std::int64_t size = 0;
  std::int64_t modified = 0;      // last change of the contents, ns since 1970
};
// nullopt when it does not exist.
std::optional<FileStatus> ExamineFile(std::string_view dosPath);

// The whole file; nullopt when it does not exist.
std::optional<std::string> ReadWholeFile(std::string_view dosPath);
// Replaces the file: writes a temporary file beside it, flushes it and
// renames it over the old one, so a crash leaves the old or the new file.
// `ownerOnly` creates it readable and writable by its owner alone.
void RewriteWholeFile(std::string_view dosPath, std::string_view bytes, bool ownerOnly = false);
// The process that wrote `name` as the temporary file of a whole-file
// rewrite ("KORVOCFG.DAT.~1234.0" gives 1234); nullopt for any other name.
std::optional<int> TemporaryWriter(std::string_view name);
// Removes the temporary files of rewrites in the directory that no running
// process is writing: their writer was killed before its rename, or is
// this very process in an earlier run (a restart keeps the process id).
// Returns the names removed.
std::vector<std::string> RemoveLeftoverTemporaries(std::string_view dosDirectory);

// Appends, creating the file when missing (owner-only: see AppendFile).
void AppendToFile(std::string_view dosPath, std::string_view bytes, bool ownerOnly = false);
// False when there was no such file.
bool RemoveFile(std::string_view dosPath);
// RemoveFile, made durable before it returns (the directory is flushed),
// for a file whose absence later writes rely on.
bool RemoveFileDurably(std::string_view dosPath);
// False when `from` does not exist; a file already named `to` is replaced.
bool RenameFile(std::string_view from, std::string_view to);
bool ChangeDirectory(std::string_view dosPath);
// Whether a file can be made in the directory as a rewrite makes its
// temporary file: creates, writes and removes a small file of its own
// there. FileError (61 disk full, 75 no access or a read-only file system)
// when it cannot.
void ProbeWritableDirectory(std::string_view dosDirectory);

// A file of fixed-length records numbered from 1, open for the whole run.
// A record beyond the end of the file reads as zero bytes; writing one
// extends the file. Large sequential writes are buffered (WriteRun).
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Opens or creates the file (never shortens it). `ownerOnly` creates it
  // readable and writable by its owner alone and takes the group's and
  // others' bits off an older copy.
  void Open(std::string_view dosPath, std::size_t recordLength, bool ownerOnly = false);
  // Opens an existing file for reading only (a check that must change
  // nothing): FileError 53 when it does not exist; writes fail.
  void OpenReadOnly(std::string_view dosPath, std::size_t recordLength);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  std::size_t RecordLength() const { return length_; }

  std::string Read(std::int64_t record) const;
  // `count` records from `first` on in one read (passes over a whole file).
  std::string ReadRun(std::int64_t first, std::int64_t count) const;
  // The same into `buffer`, whose memory is used again from run to run.
  void ReadRun(std::int64_t first, std::int64_t count, std::string& buffer) const;
  // `bytes` shorter than a record is filled with zero bytes.
  void Write(std::int64_t record, std::string_view bytes);
  // Writes records first, first+1, ... from `bytes` (whole records) in one write.
  void WriteRecords(std::int64_t first, std::string_view bytes);
  // Writes `count` copies of `bytes` as records first, first+1, ... in
  // large blocks (setup's creation of the record files).
  void WriteRun(std::int64_t first, std::int64_t count, std::string_view bytes);
  // Records the file holds now (its size divided by the record length).
  std::int64_t RecordCount() const;
  // Every record written so far is on the disk when this returns.
  void Flush();
  // Writes made through this object since it was made (Write, WriteRun).
  std::uint64_t WriteCount() const { return writes_; }

 private:
  int fd_ = -1;
  std::size_t length_ = 0;
  std::string path_;
  std::uint64_t writes_ = 0;
};

// A log open for appending for the whole run; each line reaches the file
// when it is written.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();
  // `ownerOnly` as for RecordFile::Open.
  void Open(std::string_view dosPath, bool ownerOnly = false);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
