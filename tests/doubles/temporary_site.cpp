/*
 * Builds a throwaway board by copying the sample site into a new temporary directory and running
 * the real setup code on it with prepared answers. Setup writes to the current directory, so the
 * constructor changes that for the whole process and the destructor changes it back. Sites that
 * overlap in one process therefore affect each other's relative paths.
 */
#include "tests/doubles/temporary_site.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "formats/modem_config.h"
#include "platform/console/line_terminal.h"
#include "setup/support_files.h"

namespace doubles {

namespace fs = std::filesystem;

namespace {

// The sample site of the source tree, found from this file's own place.
fs::path SampleSite() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "site"; }

// Setup asks the conference questions on its terminal: the answers come
// from a pipe, the screen goes nowhere.
void CreateSupportFiles(const SiteOptions& options, const setup::SetupAnswers& answers) {
  // One name and one level per conference, in the order setup asks. An empty name or a level of 0
  // would be asked again and take the next line as its answer, shifting all that follow.
  std::string typed;
  for (const auto& [name, level] : options.conferences) {
    typed += name + "\n" + std::to_string(level) + "\n";
  }
  // The answers are written in full before setup reads, so no second thread is needed. Closing the
  // write end first makes a read past the last answer find the end of input instead of waiting.
  int answersPipe[2];
  if (::pipe(answersPipe) != 0) throw std::runtime_error("no pipe for the setup answers");
  if (::write(answersPipe[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    throw std::runtime_error("setup answers do not fit the pipe");
  }
  ::close(answersPipe[1]);
  const int screen = ::open("/dev/null", O_WRONLY);
  {
    // The inner block ends the terminal's life before its descriptors are closed.
    platform::LineTerminal terminal(answersPipe[0], screen);
    setup::CreateSupportFiles(terminal, answers);
  }
  ::close(answersPipe[0]);
  ::close(screen);
}

}  // namespace

TemporarySite::TemporarySite(const SiteOptions& options) : saved_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "korvo-site-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the real name is known only after the call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary site directory");
  directory_ = pattern;
  // Without the recursive option this copies the files directly in data, not the contents of
  // subdirectories.
  fs::copy(SampleSite() / "data", directory_);
  fs::copy(SampleSite() / "ansi", directory_ / "ANSI");
  fs::create_directory(directory_ / "FILES");
  fs::create_directory(directory_ / "UPLOAD");
  fs::current_path(directory_);

  setup::SetupAnswers answers;
  answers.modem = formats::ModemConfig{"COM1:", "2400", "N", "8", "1", "CS2000", "DS2000",
                                       std::string(formats::kSuggestedModemInit)};
  // Has to match the number of answers in the pipe, since setup asks for exactly this many
  // conferences.
  answers.board.NCONF = static_cast<double>(options.conferences.size());
  answers.board.MAXLINES = options.maxLines;
  answers.board.MAXMSGS = options.maxMessages;
  answers.board.NEWSEC = options.newUserLevel;
  answers.board.MAXUSERS = options.maxUsers;
  answers.board.MAXTIME = options.maxMinutes;
  answers.board.DLDIR = (directory_ / "FILES").string();
  answers.board.ULDIR = (directory_ / "UPLOAD").string();
  answers.board.DATADIR = directory_.string();
  answers.board.ANSIDIR = (directory_ / "ANSI").string();
  CreateSupportFiles(options, answers);
}

TemporarySite::~TemporarySite() {
  // The error_code overloads report failures without throwing, which a destructor must not do.
  std::error_code ignored;
  fs::current_path(saved_, ignored);
  fs::remove_all(directory_, ignored);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string TemporarySite::Read(const std::string& name) const {
  std::ifstream in(directory_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void TemporarySite::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so its buffer is flushed before the
  // method returns.
  std::ofstream(directory_ / name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace doubles
