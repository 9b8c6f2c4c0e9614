/*
 * Runs the offline mail dialogue as a chain of steps: the menu sends one key to a step, and the
 * transfer and conference steps lead back to the menu. A download is built in memory, passes
 * through the private directory as a file, and moves the caller's mark only after the send
 * succeeded. An upload goes the other way: the file is read into memory, the directory is emptied,
 * and only then are the bytes imported. Each step reads the settings or the caller's choice from
 * disk anew, so no step depends on what another left in memory.
 */
#include "bbs/offline/offline_menu.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "bbs/files/transfers.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "bbs/offline/conference_access.h"
#include "bbs/offline/offline_files.h"
#include "bbs/offline/packet_builder.h"
#include "bbs/offline/reply_import.h"
#include "formats/items.h"
#include "platform/core/files.h"
#include "platform/core/private_directory.h"

namespace bbs {

namespace {

std::string PassingDirectory() { return DataPath(std::string(kOfflineDirectory)); }

// The packet and the replies pass through the directory and leave nothing
// there, however the step ends (a lost carrier leaves from inside it).
class PassingThrough {
 public:
  // Emptying on the way in clears what a process that ended without its destructors may have left.
  // A FileError here goes on to the step, unlike in the destructor.
  PassingThrough() { platform::EmptyPrivateDirectory(PassingDirectory()); }
  PassingThrough(const PassingThrough&) = delete;
  PassingThrough& operator=(const PassingThrough&) = delete;
  ~PassingThrough() {
    // The destructor may run while a lost carrier unwinds the step, and an exception escaping it
    // would end the process, so the failure is only reported.
    try {
      platform::EmptyPrivateDirectory(PassingDirectory());
    } catch (const platform::FileError& failure) {
      std::fprintf(stderr, "bbs: %s\n", failure.what());
    }
  }
};

// Reads the set right before writing it, so the other callers' entries go back as the disk has
// them now.
void PutChoice(const formats::QwkChoice& choice) {
  formats::QwkChoices choices = ReadQwkChoices();
  choices.Put(choice);
  WriteQwkChoices(choices);
}

}  // namespace

Step OfflineMenu() {
  const formats::OfflineSettings settings = ReadOfflineSettings();
  Show(" ");
  Show("Offline Mail: " + PacketName(settings) + " down, " + ReplyName(settings) + " up");
  AskOneKey("(D)ownload packet, (U)pload replies, (C)hoose conferences, (Q)uit => ");
  if (CALL.REPLY == "D") {
    Show("Download");
    return Next(DownloadPacket);
  }
  if (CALL.REPLY == "U") {
    Show("Upload");
    return Next(UploadReplies);
  }
  if (CALL.REPLY == "C") {
    Show("Conferences");
    return Next(ChooseOfflineConferences);
  }
  // A bare Enter counts as quit. A key that matches nothing enters this step again, which repeats
  // the question.
  if (CALL.REPLY == "Q" || CALL.REPLY.empty()) {
    Show("Quit");
    return Next(MainMenu);
  }
  return Next(OfflineMenu);
}

Step DownloadPacket() {
  const formats::OfflineSettings settings = ReadOfflineSettings();
  const formats::QwkChoice choice = ChoiceOf(ReadQwkChoices());
  Show("Please Wait .....");
  const BuiltPacket packet = BuildPacket(choice, settings);
  // An empty zip is how BuildPacket reports failure. It is tested before the count, because a
  // failed zip still carries the number of messages it was to hold.
  if (packet.zip.empty()) {
    Show("Sorry, the packet could not be built");
    return Next(OfflineMenu);
  }
  if (packet.messages == 0) {
    Show("No new messages for you");
    return Next(OfflineMenu);
  }
  Show(PacketName(settings) + ":" + formats::NumberDisplay(static_cast<double>(packet.messages)) + " messages," +
       formats::NumberDisplay(static_cast<double>(packet.zip.size())) + " bytes");
  // Asked before the packet is written, so an abort leaves neither a file nor a moved mark.
  const char protocol = AskProtocol("Select [X]modem, [Y]modem, [Z]modem, or [A]bort : ");
  if (protocol == 'A') return Next(OfflineMenu);
  // Declared outside the block because the closing brace empties the directory, and the result is
  // needed after that.
  bool sent = false;
  {
    const PassingThrough passing;
    platform::RewriteWholeFile(PassingDirectory() + "\\" + PacketName(settings), packet.zip, /*ownerOnly=*/true);
    Show("Begin File Download NOW on YOUR end:");
    sent = SendFromDirectory(protocol, PassingDirectory(), PacketName(settings));
  }
  Show(" ");
  if (!sent) {
    Show("Download not completed: your messages stay new for the next packet");
    return Next(OfflineMenu);
  }
  // Reached only after a complete send. Calling it earlier would mark messages as taken that the
  // caller never got.
  RecordPacketSent(choice, packet);
  Show("Packet sent:" + formats::NumberDisplay(static_cast<double>(packet.messages)) + " messages");
  return Next(OfflineMenu);
}

Step UploadReplies() {
  const formats::OfflineSettings settings = ReadOfflineSettings();
  const std::string name = ReplyName(settings);
  const char protocol = AskProtocol("Select [X]modem, [Y]modem, [Z]modem, or [A]bort : ");
  if (protocol == 'A') return Next(OfflineMenu);
  // Stays empty unless a complete file of acceptable size was read, so the tests after the block
  // can tell a missing file from a received one.
  std::optional<std::string> bytes;
  bool received = false;
  bool tooLarge = false;
  {
    const PassingThrough passing;
    Show("Send " + name + " NOW on YOUR end:");
    received = ReceiveIntoDirectory(protocol, PassingDirectory(), name);
    const std::string path = PassingDirectory() + "\\" + name;
    const std::optional<std::int64_t> size = platform::FileSize(path);
    // The size is checked before the file is read, so an oversized upload is not loaded into
    // memory. It counts even when the transfer failed, so the caller hears the real reason.
    tooLarge = size && static_cast<std::uint64_t>(*size) > kMostReplyBytes;
    if (received && size && !tooLarge) bytes = platform::ReadWholeFile(path);
  }
  Show(" ");
  if (!received && !tooLarge) {
    Show("Upload not completed: nothing was saved");
    return Next(OfflineMenu);
  }
  if (!bytes && !tooLarge) {
    Show("No " + name + " was received");
    return Next(OfflineMenu);
  }
  formats::QwkChoice choice = ChoiceOf(ReadQwkChoices());
  // The size must be tested first: for an oversized file bytes is empty and may not be
  // dereferenced.
  const ReplyOutcome outcome =
      tooLarge ? ReplyOutcome{"larger than the bound of 8 MiB", 0, 0, 0} : ImportReplies(*bytes, settings, choice);
  if (!outcome.refusal.empty()) {
    Show("Reply packet refused: " + outcome.refusal + kBEL);
    // Cuts the blank padding for the log. An all-blank name gives npos, and npos + 1 wraps to 0,
    // which yields an empty string.
    const std::string caller = USER.UNM.substr(0, USER.UNM.find_last_not_of(' ') + 1);
    std::fprintf(stderr, "bbs: %s from %s refused: %s\n", name.c_str(), caller.c_str(), outcome.refusal.c_str());
    LogActivity(" QWK Replies Refused");
    return Next(OfflineMenu);
  }
  if (outcome.areaChanges > 0) {
    // The replies' saves may have renumbered the serials, moving the mark
    // on the disk: only the conferences change here.
    formats::QwkChoice stored = ChoiceOf(ReadQwkChoices());
    stored.conferences = choice.conferences;
    PutChoice(stored);
  }
  LogActivity(" QWK Replies Received: ", std::to_string(outcome.saved));
  Show("Replies saved:" + formats::NumberDisplay(static_cast<double>(outcome.saved)));
  if (outcome.duplicates > 0) {
    Show(std::to_string(outcome.duplicates) + " of them had been saved before, and were not saved again");
  }
  return Next(OfflineMenu);
}

Step ChooseOfflineConferences() {
  // The loop edits this copy and the file is written once, after the empty line. A session that
  // ends inside the loop leaves the stored choice as it was.
  formats::QwkChoice choice = ChoiceOf(ReadQwkChoices());
  for (;;) {
    Show(" ");
    Show("Conferences in your packets (private mail always comes along):");
    for (int conference : UsableConferences()) {
      const bool chosen = std::binary_search(choice.conferences.begin(), choice.conferences.end(), conference);
      Show(std::string(chosen ? "[x]" : "[ ]") + formats::NumberDisplay(conference) + " -- " +
           MAIL.CONFNAME[static_cast<std::size_t>(conference)]);
    }
    AskLine("Conference # to add or drop, <CR> when done => ");
    if (CALL.REPLY.empty()) break;
    const double value = formats::LeadingNumber(CALL.REPLY);
    const int conference = static_cast<int>(value);
    // A fraction is refused because truncation changes it: 1.5 becomes 1, and the two differ.
    if (value != conference || !MayUseConference(conference)) {
      Show("No Such Conference #");
      continue;
    }
    auto& list = choice.conferences;
    // Toggles the number and keeps the list ascending, as the binary search above needs. With {1,
    // 3}, typing 2 finds the place of the 3 and gives {1, 2, 3}; typing 2 again removes it.
    const auto at = std::lower_bound(list.begin(), list.end(), conference);
    if (at != list.end() && *at == conference) {
      list.erase(at);
    } else {
      list.insert(at, conference);
    }
  }
  PutChoice(choice);
  return Next(OfflineMenu);
}

}  // namespace bbs
