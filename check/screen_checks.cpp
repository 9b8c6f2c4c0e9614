/*
 * Reports text files that the board would replace with an empty line. The screens go through one
 * list twice: first as plain names in the data directory, whatever the state of the configuration,
 * then under ANSIDIR once that directory is known to exist. The jokes need content as well as a
 * file, while a screen only has to be there.
 */
#include "check/screen_checks.h"

#include <algorithm>
#include <array>
#include <string>

#include "formats/site_files.h"
#include "formats/text_lines.h"
#include "platform/core/files.h"

namespace check {

namespace {

// The size must match the list: with fewer names the rest would be null pointers, which the loops
// below would use as file names.
constexpr std::array<const char*, 10> kScreens = {
    "SIGNON.TXT", "WELCOME.TXT", "TODAY.TXT",  "NEWUSER.TXT", "MENU.TXT",
    "BBSLIST.TXT", "SYSINFO.TXT", "SYSMENU.TXT", "FILEMENU.TXT", "SIGNOFF.TXT"};

// Shown before the caller chooses colour, or to everyone alike: the board
// reads these from the data directory only.
bool PlainOnly(const std::string& screen) { return screen == "SIGNON.TXT" || screen == "TODAY.TXT"; }

const char kSampleHint[] = " (site/data in the sources, share/korvo-bbs/site/data when installed)";
const char kAnsiSampleHint[] = " (site/ansi in the sources, share/korvo-bbs/site/ansi when installed)";

}  // namespace

void CheckJokes(Findings& findings) {
  const std::optional<std::string> bytes = platform::ReadWholeFile(formats::kJokesFile);
  if (!bytes) {
    findings.Add(formats::kJokesFile, "missing; an empty line stands in for the joke before every prompt",
                 std::string("copy JOKES.TXT from the sample site") + kSampleHint + ", one joke per line");
    return;
  }
  const auto lines = formats::SplitScreenLines(*bytes);
  // A line of spaces is no joke, and neither is an empty one; one other character anywhere is
  // enough.
  const bool anyJoke = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_not_of(' ') != std::string::npos;
  });
  if (!anyJoke) {
    findings.Add(formats::kJokesFile, "holds no joke; an empty line stands in for one before every prompt",
                 "write one joke per line into it");
  }
}

void CheckScreens(const Site& site, Findings& findings) {
  for (const char* screen : kScreens) {
    if (platform::FileExists(screen)) continue;
    findings.Add(screen, "missing from the plain screens in the data directory; callers get an empty line in its place",
                 std::string("copy ") + screen + " from the sample site" + kSampleHint + " and make it yours");
  }
  if (!site.ConfigComplete()) return;
  const auto ansi = platform::ExamineFile(site.config.ANSIDIR);
  if (!ansi || !ansi->directory) return;
  for (const char* screen : kScreens) {
    if (PlainOnly(screen)) continue;
    // Joined with a backslash, as the board writes its paths; the findings pass it through
    // HostPath so that they name the file on the host.
    const std::string path = site.config.ANSIDIR + "\\" + screen;
    if (platform::FileExists(path)) continue;
    findings.Add(platform::HostPath(path),
                 "missing from the colour screens in ANSIDIR; colour callers get an empty line in its place",
                 std::string("copy ") + screen + " from the sample site" + kAnsiSampleHint + " into " +
                     platform::HostPath(site.config.ANSIDIR));
  }
}

}  // namespace check
