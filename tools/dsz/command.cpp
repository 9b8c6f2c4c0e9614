/*
 * Turns the words of one driver command into an lrzsz argument list, or throws Refused.
 * PlanCommand strips the handshake pairs, looks up the verb and hands the remaining words to
 * SendPlan or ReceivePlan, which take the leading options off first and then check what is left as
 * paths. Those checks resolve against the current directory at the time of the call, so the
 * process must already stand in the transfer directory. The tables are constant and nothing is
 * kept between calls.
 */
#include "tools/dsz/command.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/core/files.h"

namespace dsz {

namespace {

// A verb added here needs an entry in kSendOptions too: SendPlan reads that table with at(), and a
// missing key would throw std::out_of_range instead of Refused.
const std::map<std::string, std::string> kSenders = {{"sx", "sx"}, {"sb", "sb"}, {"sz", "sz"}};
const std::map<std::string, std::string> kReceivers = {
    {"rc", "rx"}, {"rx", "rx"}, {"rb", "rb"}, {"rz", "rz"}};
// The driver's options that lrzsz knows under the same letter.
const std::map<std::string, std::set<std::string>> kSendOptions = {
    {"sx", {"-k"}}, {"sb", {"-k"}}, {"sz", {"-r", "-y", "-p", "-n", "-N", "-+"}}};
// Options are matched in exact case, unlike verbs and handshake modes, which pass through Lower
// first: "-Y" is refused.
const std::set<std::string> kReceiveOptions = {"-y", "-r", "-p", "-+"};
const std::set<std::string> kHandshakes = {"on", "off", "bo", "both", "slow"};

std::string Lower(std::string word) {
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

// Empty when the path does not resolve, which is the normal case for a file still to be received.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

void DirectoryIsHere(const std::string& dosDirectory) {
  const std::string here = RealPath(".");
  // Both sides are resolved, so a directory reached through a link still matches. Without the
  // empty check, two failed lookups would compare equal.
  if (here.empty() || RealPath(platform::HostPath(dosDirectory)) != here) {
    throw Refused(dosDirectory + " is not the transfer directory");
  }
}

// The name in the current directory that a driver path names ("" for a
// directory alone).
std::string LocalName(std::string dosPath) {
  for (char& c : dosPath) {
    if (c == '/') c = '\\';
  }
  const std::size_t cut = dosPath.rfind('\\');
  const std::string folder = cut == std::string::npos ? "" : dosPath.substr(0, cut);
  const std::string name = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
  // A bare name skips this check, as it can only mean the current directory. "\NAME" has an empty
  // folder part but does name a directory, the root, so "\" is checked in its place.
  if (cut != std::string::npos) DirectoryIsHere(folder.empty() ? "\\" : folder);
  if (name.empty() || name == "." || name == "..") return {};
  const std::string found = platform::HostPath(name);
  // A link leading out of the directory counts as outside too.
  const std::string real = RealPath(found);
  // Cutting at the last slash leaves the parent of the resolved file, which has to be the current
  // directory itself. A name that does not exist yet has nothing to resolve and passes.
  if (!real.empty() && real.substr(0, real.rfind('/')) != RealPath(".")) {
    throw Refused(name + " is outside the transfer directory");
  }
  return found;
}

// The options before the first other word, each checked against `allowed`.
std::vector<std::string> TakeOptions(std::vector<std::string>& words,
                                     const std::set<std::string>& allowed) {
  std::vector<std::string> options;
  std::size_t at = 0;
  // Stops at the first word without a dash, so {"-k", "DIR\ONE.ZIP", "TWO.ZIP"} gives {"-k"} and
  // leaves the two paths in `words` for the caller.
  while (at < words.size() && words[at].starts_with("-")) {
    if (!allowed.contains(words[at])) throw Refused("unknown option " + words[at]);
    options.push_back(words[at++]);
  }
  words.erase(words.begin(), words.begin() + static_cast<long>(at));
  return options;
}

Plan SendPlan(const std::string& verb, std::vector<std::string> words) {
  Plan plan;
  const std::vector<std::string> options = TakeOptions(words, kSendOptions.at(verb));
  std::vector<std::string> names;
  for (const std::string& path : words) {
    if (std::string name = LocalName(path); !name.empty()) names.push_back(name);
  }
  if (names.empty()) throw Refused("no file to send");
  if (verb == "sx" && names.size() > 1) throw Refused("XMODEM sends one file");
  plan.program = {kSenders.at(verb), "-R", "-q"};
  plan.program.insert(plan.program.end(), options.begin(), options.end());
  // Ends the options for lrzsz, so that a file name beginning with a dash is not read as one.
  plan.program.push_back("--");
  plan.program.insert(plan.program.end(), names.begin(), names.end());
  return plan;
}

Plan ReceivePlan(const std::string& verb, std::vector<std::string> words) {
  Plan plan;
  plan.receiving = true;
  const std::vector<std::string> options = TakeOptions(words, kReceiveOptions);
  const std::string program = kReceivers.at(verb);
  plan.program = {program, "-q"};
  if (program == "rx") {
    const std::string name = words.size() == 1 ? LocalName(words[0]) : "";
    if (name.empty()) throw Refused("XMODEM receives one named file");
    if (verb == "rc") plan.program.push_back("-c");
    plan.program.insert(plan.program.end(), options.begin(), options.end());
    plan.program.insert(plan.program.end(), {"--", name});
    plan.receivedName = name;
    return plan;
  }
  if (words.size() > 1) throw Refused("one receiving directory at most");
  // The directory is only checked, never passed on: the batch receivers get no path argument.
  // Leaving it out means the current directory.
  if (!words.empty()) DirectoryIsHere(words[0]);
  plan.program.insert(plan.program.end(), options.begin(), options.end());
  plan.senderNames = true;
  return plan;
}

}  // namespace

Plan PlanCommand(const std::vector<std::string>& commandWords) {
  std::vector<std::string> words = commandWords;
  std::string handshake;
  // Repeated pairs are allowed and the last one wins. A lone "ha" has no mode to take and falls
  // through to be refused as an unknown command.
  while (words.size() >= 2 && Lower(words[0]) == "ha") {
    handshake = Lower(words[1]);
    if (!kHandshakes.contains(handshake)) throw Refused("unknown handshake " + words[1]);
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty()) throw Refused("no command");
  const std::string verbWord = words[0];
  const std::string verb = Lower(verbWord);
  words.erase(words.begin());
  Plan plan;
  if (kSenders.contains(verb)) {
    plan = SendPlan(verb, std::move(words));
  } else if (kReceivers.contains(verb)) {
    plan = ReceivePlan(verb, std::move(words));
  } else {
    throw Refused("unknown command " + verbWord);
  }
  // Set last, because the assignments above replace the whole plan.
  plan.handshake = handshake;
  return plan;
}

}  // namespace dsz
