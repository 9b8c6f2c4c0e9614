/*
 * Maps DOS paths to host paths and does the board's file work on them: whole files, fixed-length
 * records and appending. The public functions that take a path pass it through HostPath first, so
 * names match whatever their case. Failed system calls mostly end in Fail, which throws a
 * FileError with a condition code, while an absent file is often an ordinary result such as
 * nullopt or false. Whole files are replaced through a temporary and a rename; its name carries
 * the writer's process id, by which leftovers are recognised later.
 */
#include "platform/core/files.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/directory.h"

namespace platform {
namespace {

constexpr std::size_t kRunBlockBytes = 1 << 20;

// The board's condition code for a failed system call.
int ConditionCode(int errnum) {
  switch (errnum) {
    case ENOENT:
    case ENOTDIR:
      return 53;
    case ENOSPC:
    case EDQUOT:
    // RecordOffset raises EFBIG itself for a record too far out, so that case also ends as 61.
    case EFBIG:
      return 61;
    case EIO:
      return 57;
    default:
      return 75;
  }
}

[[noreturn]] void Fail(int errnum, std::string_view action, const std::string& path) {
  throw FileError(ConditionCode(errnum),
                  std::string(action) + " " + path + ": " + std::strerror(errnum));
}

[[noreturn]] void FailNotOpen(std::string_view action) {
  throw FileError(52, std::string(action) + ": the file is not open");
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a symbolic link whose target is missing still exists here.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `name` ignoring case; when
// several do, the lowest in byte order, so the choice never varies.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    // readdir gives no fixed order, hence the comparison: of "README" and "Readme" the first wins,
    // since E sorts before e.
    if (EqualIgnoringCase(candidate, name) && (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(dir);
  return found;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // write may take only part of the bytes; the loop goes on with the rest.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// pwrite does not move the descriptor's position, so the offset is advanced here after each
// partial write.
void WriteAllAt(int fd, std::string_view bytes, off_t offset, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
}

// Byte offset of a record, refusing record numbers below 1 and offsets the
// file system cannot address.
off_t RecordOffset(std::int64_t record, std::int64_t count, std::size_t length,
                   const std::string& path) {
  if (record < 1) {
    throw FileError(63, "bad record number " + std::to_string(record) + " in " + path);
  }
  const auto limit = std::numeric_limits<off_t>::max() / static_cast<std::int64_t>(length);
  // Checks that the end of the run fits as well as its start, written as a subtraction so that the
  // check cannot overflow. Record 3 of length 128 starts at byte 256.
  if (record - 1 > limit - count) Fail(EFBIG, "cannot write", path);
  return static_cast<off_t>((record - 1) * static_cast<std::int64_t>(length));
}

// Flushes the directory entry changes around `path` (best effort).
void SyncDirectoryOf(const std::string& path) {
  // For a path without a slash, npos + 1 wraps to 0 and the directory comes out empty, which is
  // opened as "." below.
  std::string directory = path.substr(0, path.rfind('/') + 1);
  int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// An older copy of a private file may have been readable by others. Best
// effort: a file owned by somebody else keeps its bits.
void KeepToOwner(int fd) {
  struct stat st;
  // Acts only when group or others hold some permission: 0644 becomes 0600, while the owner's bits
  // stay as they are.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    ::fchmod(fd, st.st_mode & 07700);
  }
}

std::string TemporaryName(const std::string& path) {
  // Gives names like "USERS.DAT.~1234.0". TemporaryWriter takes this form apart, so the two must
  // change together. The counter keeps writers within one process apart.
  static std::atomic<unsigned> counter{0};
  return path + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace

// Folds the ASCII letters only; bytes from 128 up must be equal as they stand.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string HostPath(std::string_view dosPath) {
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string result;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    pos = 1;
  }
  // Once a directory is missing nothing below it can be found either.
  bool searching = true;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (!part.empty() && part != "." && part != ".." && searching) {
      // An exact match wins over one in another case and saves reading the directory.
      if (!Exists(result + part)) {
        if (auto match = FindIgnoringCase(result, part)) {
          part = *match;
        } else {
          searching = false;
        }
      }
    }
    result += part;
    if (end < path.size()) result += '/';
    pos = end + 1;
  }
  return result;
}

// Any failure counts as absent here, a refused permission included; FileSize and ExamineFile throw
// in that case.
bool FileExists(std::string_view dosPath) {
  struct stat st;
  return ::stat(HostPath(dosPath).c_str(), &st) == 0;
}

std::optional<std::int64_t> FileSize(std::string_view dosPath) {
  const std::string path = HostPath(dosPath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail(errno, "cannot examine", path);
  }
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileStatus> ExamineFile(std::string_view dosPath) {
  const std::string path = HostPath(dosPath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail(errno, "cannot examine", path);
  }
  FileStatus status;
  status.directory = S_ISDIR(st.st_mode);
  status.regular = S_ISREG(st.st_mode);
  // The mask drops the file type and keeps the permission bits with set-id and sticky.
  status.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  status.device = static_cast<std::uint64_t>(st.st_dev);
  status.inode = static_cast<std::uint64_t>(st.st_ino);
  status.size = static_cast<std::int64_t>(st.st_size);
  // Nanoseconds since the epoch in one number: 2 s and 5 ns give 2000000005.
  status.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return status;
}

std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
  const std::string path = HostPath(dosPath);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail(errno, "cannot open", path);
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      int err = errno;
      ::close(fd);
      Fail(err, "cannot read", path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Writes and flushes real bytes, since creating an empty file can succeed where there is no room
// for data. The probe file is removed on both ways out, and failure is reported as a FileError.
void ProbeWritableDirectory(std::string_view dosDirectory) {
  std::string directory = HostPath(dosDirectory);
  if (directory.empty()) directory = ".";
  const std::string probe = directory + "/.korvo-write-test";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Fail(errno, "cannot create", probe);
  try {
    WriteAll(fd, std::string(512, '\0'), probe);
    if (::fsync(fd) != 0) Fail(errno, "cannot flush", probe);
  } catch (...) {
    ::close(fd);
    ::unlink(probe.c_str());
    throw;
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

// Readers see either the complete old file or the complete new one. The new bytes go to a
// temporary in the same directory, because rename cannot cross file systems, and are flushed
// before the rename so that the name never leads to unwritten data. On failure the temporary is
// removed.
void RewriteWholeFile(std::string_view dosPath, std::string_view bytes, bool ownerOnly) {
  const std::string path = HostPath(dosPath);
  struct stat old;
  const bool hadOld = ::stat(path.c_str(), &old) == 0;

  std::string temp;
  int fd = -1;
  do {
    temp = TemporaryName(path);
    // O_EXCL refuses a name that exists, such as a leftover of an earlier process with the same
    // id; the loop then tries the next counter value.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) Fail(errno, "cannot create", temp);

  try {
    // The mode given to open is narrowed by the umask, so the old file's bits are set explicitly.
    // An ownerOnly file keeps 0600 whatever the old one had.
    if (!ownerOnly && hadOld && ::fchmod(fd, old.st_mode & 07777) != 0) {
      Fail(errno, "cannot set the permissions of", temp);
    }
    WriteAll(fd, bytes, temp);
    if (::fsync(fd) != 0) Fail(errno, "cannot flush", temp);
    int rc = ::close(fd);
    // Cleared before the result is looked at, so the handler below cannot close the same number a
    // second time.
    fd = -1;
    if (rc != 0) Fail(errno, "cannot write", temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail(errno, "cannot replace", path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }

  // Makes the rename itself durable; a file system that cannot flush a
  // directory still holds the complete new file.
  SyncDirectoryOf(path);
}

// Returns the process id from a temporary's name: in "USERS.DAT.~1234.0" the mark is at 9, the
// rest is "1234.0" and the answer is 1234. Names of another form give nothing.
std::optional<int> TemporaryWriter(std::string_view name) {
  const std::size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = name.substr(mark + 2);
  const std::size_t dot = rest.find('.');
  // At most nine digits are accepted for the id, so stoi below cannot overflow an int.
  if (dot == std::string_view::npos || dot == 0 || dot > 9 || dot + 1 == rest.size()) return std::nullopt;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return std::nullopt;
  return std::stoi(std::string(rest.substr(0, dot)));
}

// Signal 0 only tests whether the writer exists; EPERM means it does but belongs to another user.
// A file with this process's own id counts as left by an earlier process with that number, so call
// this only while no rewrite of our own is under way in the directory.
std::vector<std::string> RemoveLeftoverTemporaries(std::string_view dosDirectory) {
  std::vector<std::string> removed;
  const std::string directory = HostPath(dosDirectory);
  for (const std::string& name : ListDirectory(dosDirectory)) {
    const std::optional<int> writer = TemporaryWriter(name);
    if (!writer) continue;
    // Another live process (a second board, bbssetup) may be writing it.
    if (*writer != ::getpid() && (::kill(*writer, 0) == 0 || errno == EPERM)) continue;
    const std::string path = (directory.empty() ? std::string(".") : directory) + "/" + name;
    if (::unlink(path.c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

void AppendToFile(std::string_view dosPath, std::string_view bytes, bool ownerOnly) {
  AppendFile file;
  file.Open(dosPath, ownerOnly);
  file.Write(bytes);
  // Closed explicitly because Close reports a failure, which the destructor would swallow.
  file.Close();
}

bool RemoveFile(std::string_view dosPath) {
  const std::string path = HostPath(dosPath);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  Fail(errno, "cannot remove", path);
}

bool RemoveFileDurably(std::string_view dosPath) {
  if (!RemoveFile(dosPath)) return false;
  // The removal is a change to the directory, so the directory is what has to be flushed.
  SyncDirectoryOf(HostPath(dosPath));
  return true;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const std::string source = HostPath(from);
  if (::rename(source.c_str(), HostPath(to).c_str()) == 0) return true;
  // ENOENT also comes when the target's directory is missing, so false is returned only if the
  // source is really gone.
  if (errno == ENOENT && !Exists(source)) return false;
  Fail(errno, "cannot rename", source);
}

bool ChangeDirectory(std::string_view dosPath) {
  return ::chdir(HostPath(dosPath).c_str()) == 0;
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(other.length_),
      path_(std::move(other.path_)),
      writes_(other.writes_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // The file held so far is closed first, ignoring errors, since this operator must not throw.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    path_ = std::move(other.path_);
    writes_ = other.writes_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::Open(std::string_view dosPath, std::size_t recordLength, bool ownerOnly) {
  // Record counts and offset limits divide by the length, so 0 is refused before anything is
  // opened.
  if (recordLength == 0) throw std::invalid_argument("a record file needs a record length");
  // The earlier file is closed before the new one is tried, so a failed open leaves this object
  // closed. An existing file keeps its contents, as there is no O_TRUNC.
  Close();
  const std::string path = HostPath(dosPath);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  if (fd < 0) Fail(errno, "cannot open", path);
  if (ownerOnly) KeepToOwner(fd);
  fd_ = fd;
  length_ = recordLength;
  path_ = path;
}

void RecordFile::OpenReadOnly(std::string_view dosPath, std::size_t recordLength) {
  if (recordLength == 0) throw std::invalid_argument("a record file needs a record length");
  Close();
  const std::string path = HostPath(dosPath);
  // A missing file is an error here and is not created. Writes through this descriptor are refused
  // by the system and end in a FileError.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(errno, "cannot open", path);
  fd_ = fd;
  length_ = recordLength;
  path_ = path;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // fd_ is already -1 when a failure is thrown, so the object counts as closed and the destructor
  // does nothing more.
  int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0 && errno != EINTR) Fail(errno, "cannot close", path_);
}

std::string RecordFile::Read(std::int64_t record) const { return ReadRun(record, 1); }

std::string RecordFile::ReadRun(std::int64_t first, std::int64_t count) const {
  std::string bytes;
  ReadRun(first, count, bytes);
  return bytes;
}

// Reads the run into the caller's buffer, which can be reused between calls. With records of 100
// bytes and a file of 250, reading 2 records from record 2 starts at byte 100, gets 150 bytes and
// fills the last 50 with zeros.
void RecordFile::ReadRun(std::int64_t first, std::int64_t count, std::string& buffer) const {
  if (fd_ < 0) FailNotOpen("reading a record");
  // A negative count reads nothing, but the record number is still checked.
  if (count < 0) count = 0;
  off_t offset = RecordOffset(first, count, length_, path_);
  const std::size_t total = length_ * static_cast<std::size_t>(count);
  buffer.resize(total);
  std::size_t got = 0;
  while (got < total) {
    ssize_t n = ::pread(fd_, buffer.data() + got, total - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot read", path_);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The rest lies beyond the end and reads as zero bytes.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), '\0');
}

void RecordFile::Write(std::int64_t record, std::string_view bytes) {
  if (fd_ < 0) FailNotOpen("writing a record");
  if (bytes.size() > length_) throw std::invalid_argument("record longer than its file's records");
  off_t offset = RecordOffset(record, 1, length_, path_);
  // Counted before the bytes go out, so a write that fails counts too.
  ++writes_;
  if (bytes.size() == length_) {
    WriteAllAt(fd_, bytes, offset, path_);
  } else {
    std::string full(bytes);
    // A short record is padded with zero bytes, so nothing of the old record remains: "AB" in a
    // file of length 4 is stored as A, B, 0, 0.
    full.resize(length_, '\0');
    WriteAllAt(fd_, full, offset, path_);
  }
}

void RecordFile::WriteRecords(std::int64_t first, std::string_view bytes) {
  if (fd_ < 0) FailNotOpen("writing records");
  // An empty run returns before the record number is checked.
  if (bytes.empty()) return;
  if (bytes.size() % length_ != 0) throw std::invalid_argument("records of another length than their file's");
  // 300 bytes at length 100 are 3 records, written in one go and added to writes_ once.
  const auto count = static_cast<std::int64_t>(bytes.size() / length_);
  const off_t offset = RecordOffset(first, count, length_, path_);
  ++writes_;
  WriteAllAt(fd_, bytes, offset, path_);
}

// Writes the same record count times, repeating it in a block of about 1 MiB to save system calls.
// At length 128 a block holds 8192 records, so 20000 go out as 8192, 8192 and 3616.
void RecordFile::WriteRun(std::int64_t first, std::int64_t count, std::string_view bytes) {
  if (fd_ < 0) FailNotOpen("writing records");
  if (count <= 0) return;
  if (bytes.size() > length_) throw std::invalid_argument("record longer than its file's records");
  off_t offset = RecordOffset(first, count, length_, path_);
  ++writes_;

  std::string record(bytes);
  record.resize(length_, '\0');
  // A record longer than the block size still gets a block of one.
  const std::int64_t perBlock = static_cast<std::int64_t>(std::max<std::size_t>(1, kRunBlockBytes / length_));
  std::string block;
  block.reserve(static_cast<std::size_t>(std::min(perBlock, count)) * length_);
  for (std::int64_t i = 0; i < std::min(perBlock, count); ++i) block += record;

  std::int64_t left = count;
  while (left > 0) {
    std::int64_t now = std::min(perBlock, left);
    std::string_view chunk(block.data(), static_cast<std::size_t>(now) * length_);
    WriteAllAt(fd_, chunk, offset, path_);
    offset += static_cast<off_t>(chunk.size());
    left -= now;
  }
}

std::int64_t RecordFile::RecordCount() const {
  if (fd_ < 0) FailNotOpen("counting records");
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail(errno, "cannot examine", path_);
  // Counts whole records only: 250 bytes at length 100 give 2, though ReadRun can still return the
  // partial third.
  return static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(length_);
}

void RecordFile::Flush() {
  if (fd_ < 0) FailNotOpen("flushing records");
  if (::fdatasync(fd_) != 0) Fail(errno, "cannot flush", path_);
}

// Errors on closing are lost here, so a caller who needs to know them calls Close.
AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::Open(std::string_view dosPath, bool ownerOnly) {
  Close();
  const std::string path = HostPath(dosPath);
  // O_APPEND puts each write at the end of the file as it is then, even if another process has
  // added to it.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  if (fd < 0) Fail(errno, "cannot open", path);
  if (ownerOnly) KeepToOwner(fd);
  fd_ = fd;
  path_ = path;
}

void AppendFile::Close() {
  if (fd_ < 0) return;
  int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0 && errno != EINTR) Fail(errno, "cannot close", path_);
}

void AppendFile::Write(std::string_view bytes) {
  if (fd_ < 0) FailNotOpen("appending to a file");
  WriteAll(fd_, bytes, path_);
}

}  // namespace platform
