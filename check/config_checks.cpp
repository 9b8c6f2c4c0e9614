/*
 * Turns the raw lines and parsed values of a Site into findings about the two configuration files
 * and the directories they name. A FileTable pairs each file with its expected line count and line
 * names, so one pair of helpers serves both files. The comma check works on the raw bytes, because
 * a split line can no longer be seen in the parsed values. The directory check uses the parsed
 * values, so it depends on a complete board file, which its caller tests first.
 */
#include "check/config_checks.h"

#include <filesystem>
#include <string>
#include <vector>

#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace check {

namespace {

// Counted from 1, as the lines are in the findings; the name tables are indexed from 0.
constexpr int kDataDirLine = 9;

// Borrows its pointers; names must hold at least lines entries, since the checks index it up to
// lines - 1.
struct FileTable {
  const char* file;
  int lines;
  const char* const* names;
};

// Reports a file that is absent or short, at most one finding per file. Extra lines are no problem
// here.
void CheckPresentAndComplete(const std::optional<std::string>& bytes, int found,
                             const FileTable& table, Findings& findings) {
  if (!bytes) {
    findings.Add(table.file, "missing in this directory; the board will not start without it",
                 "run bbssetup here (in the data directory) to create it");
    return;
  }
  if (found >= table.lines) return;
  std::string missing = "add line " + std::to_string(found + 1);
  if (found + 1 < table.lines) {
    missing += " (" + std::string(table.names[found]) + ") to " + std::to_string(table.lines) +
               " (" + table.names[table.lines - 1] + ")";
  } else {
    missing += " (" + std::string(table.names[found]) + ")";
  }
  findings.Add(table.file,
               "holds " + std::to_string(found) + " of its " + std::to_string(table.lines) +
                   " lines; the board will not start with it",
               missing + ", or run bbssetup here again (it starts the site over)");
}

// A line that the board's item rules read as more than one value: the part
// after an unquoted comma becomes the next line's value.
bool SplitByComma(const std::string& line) {
  // The first read takes one value; if the reader is not at the end after it, the line holds more
  // than that value.
  formats::ItemReader reader(line);
  reader.ReadText();
  return !reader.AtEnd();
}

std::string FirstItem(const std::string& line) {
  formats::ItemReader reader(line);
  return reader.ReadText();
}

// Goes line by line through the raw text. A missing file is left to CheckPresentAndComplete, but a
// short one is still checked as far as it goes.
void CheckCommas(const std::optional<std::string>& bytes, const FileTable& table,
                 Findings& findings) {
  if (!bytes) return;
  const std::vector<std::string> lines = RawLines(*bytes);
  // Both bounds matter: the table's keeps names[i] in range when the file has extra lines, the
  // vector's stops at the end of a short file.
  for (int i = 0; i < table.lines && i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[i];
    if (!SplitByComma(line)) continue;
    const std::string number = std::to_string(i + 1);
    const std::string quoted = "write line " + number + " in double quotes: \"" + line + "\"";
    // The init string gets its own wording because its loss is a cut command to the modem;
    // FirstItem shows exactly what is left of it.
    if (std::string(table.names[i]) == "MINIT") {
      findings.Add(table.file,
                   "the modem init string \"" + line + "\" (line 8) is cut at the comma; the modem gets only \"" +
                       FirstItem(line) + "\"",
                   quoted + ", or leave the comma out");
    } else {
      findings.Add(table.file,
                   "line " + number + " (" + table.names[i] + ") \"" + line +
                       "\" holds a comma; it reads as two values and the lines after it move down one",
                   quoted);
    }
  }
}

// A single separator does not count, so a root directory typed as "/" passes, and the trimming
// loop in CheckDirectories stops at one character instead of emptying the string.
bool EndsInSeparator(const std::string& directory) {
  return directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/');
}

// False both for a path that cannot be examined and for one that is something other than a
// directory.
bool IsDirectory(const std::string& directory) {
  const auto status = platform::ExamineFile(directory);
  return status && status->directory;
}

// Uses the error_code form so that a failure gives "." for the fix text instead of an exception
// that would end the whole check.
std::string ThisDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

// Compares device and inode, not the spelling, so ".", a full path or a symbolic link to this
// directory all pass.
void CheckDataDirectory(const std::string& datadir, Findings& findings) {
  const auto there = platform::ExamineFile(datadir);
  const auto here = platform::ExamineFile(".");
  if (there && here && there->directory && there->device == here->device && there->inode == here->inode) {
    return;
  }
  // A path that exists but is a plain file gets the first wording, as it also is not this
  // directory.
  const std::string problem =
      there ? "DATADIR (line 9) names \"" + datadir + "\", not this directory"
            : "DATADIR (line 9) names \"" + datadir + "\", which does not exist";
  findings.Add(formats::kBoardConfigFile,
               problem + "; the board writes the caller number and message counter there and reads "
                         "them here, so the caller number would never rise",
               "change " + BoardLine(kDataDirLine) + " to " + ThisDirectory());
}

}  // namespace

void CheckConfigFiles(const Site& site, Findings& findings) {
  const FileTable board{formats::kBoardConfigFile, formats::kBoardConfigLines, kBoardLineNames.data()};
  const FileTable modem{formats::kModemConfigFile, formats::kModemConfigLines, kModemLineNames.data()};
  CheckPresentAndComplete(site.boardBytes, site.boardLines, board, findings);
  CheckPresentAndComplete(site.modemBytes, site.modemLines, modem, findings);
  CheckCommas(site.boardBytes, board, findings);
  CheckCommas(site.modemBytes, modem, findings);
}

void CheckDirectories(const Site& site, Findings& findings) {
  struct Directory {
    int line;
    // Refers into site.config, which outlives the local table.
    const std::string& value;
    const char* use;  // what fails without it; null for DATADIR, checked apart
  };
  const Directory directories[] = {
      {7, site.config.DLDIR, "downloads and the file directory fail"},
      {8, site.config.ULDIR, "uploads fail"},
      {kDataDirLine, site.config.DATADIR, nullptr},
      {10, site.config.ANSIDIR, "colour callers get none of the ANSI screens"},
  };
  for (const Directory& directory : directories) {
    const std::string name = kBoardLineNames[directory.line - 1];
    const std::string where = name + " (line " + std::to_string(directory.line) + ") \"" + directory.value + "\"";
    // Separate from the existence test below, so one directory can give two findings.
    if (EndsInSeparator(directory.value)) {
      // Trims a copy until no separator is left to drop: "files//" becomes "files". The tests
      // below still use the value as typed.
      std::string trimmed = directory.value;
      while (EndsInSeparator(trimmed)) trimmed.pop_back();
      findings.Add(formats::kBoardConfigFile,
                   where + " ends in a separator; the board puts \"\\\" and the file name after it itself",
                   "change " + BoardLine(directory.line) + " to " + trimmed);
    }
    if (directory.use == nullptr) {
      CheckDataDirectory(directory.value, findings);
    } else if (!IsDirectory(directory.value)) {
      findings.Add(formats::kBoardConfigFile, where + " is not a directory; " + directory.use,
                   "create the directory " + platform::HostPath(directory.value) + ", or change " +
                       BoardLine(directory.line) + " to the right one");
    }
  }
}

}  // namespace check
