/*
 * Drives the board's own routines in the test's process, with a scripted line and a recording
 * screen in place of the real ones. The board's state is global: StartCall sets it up for each
 * call, and two sessions alive at once would share it. The counts of users and messages belong to
 * the session instead, so they carry over from one call to the next.
 */
#include "tests/doubles/board_session.h"

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/modem/logoff.h"
#include "bbs/users/name_index.h"
#include "bbs/users/user_file.h"
#include "platform/core/clock.h"

namespace doubles {

// The site is built before this body runs, so its files exist and its directory is current when
// StartCall opens them.
BoardSession::BoardSession(Who who, const SiteOptions& options) : site_(options) {
  bbs::RegisterHotKey(bbs::Chat);
  bbs::RegisterLogoff(bbs::Goodbye, bbs::EndOfCall);
  bbs::RegisterShutdown(bbs::ShutdownGoodbye);
  StartCall(who);
}

void BoardSession::NextCall(Who who) {
  bbs::CloseAllFiles();
  StartCall(who);
  // Set after StartCall, which starts the globals afresh. With 3 messages stored, NEXTMSG is 4 and
  // MHIGH is 3.
  bbs::SITE.NEXTMSG = messages_ + 1;
  bbs::MAIL.MHIGH = messages_;
}

void BoardSession::StartCall(Who who) {
  // Line and screen share this one script. A reference taken from script() belongs to its call and
  // must not be used after NextCall.
  script_ = std::make_shared<CallScript>();
  bbs::InitGlobals();
  bbs::ReadModemConfig();
  bbs::COMPORT = std::make_unique<ScriptedLine>(script_);
  bbs::SCREEN = std::make_unique<RecordingConsole>(script_);
  bbs::OpenFiles();
  bbs::LoadConferenceTables();
  // As the answering and the sign-on leave a call.
  bbs::CALL.LO = platform::TimeText();
  bbs::CALL.SD = bbs::SITE.DATADIR;
  bbs::CALL.EOL = bbs::kCRLF;
  bbs::CALL.CR = bbs::CALL.EOL;
  if (who == Who::kCaller) {
    bbs::CALL.ONLINE = "O";
    bbs::CALL.LOCAL = 0;
    bbs::CALL.BAUD = "2400";
    bbs::CALL.CONMSG = "CONNECT 2400";
  } else {
    bbs::CALL.ONLINE = "W";
    bbs::CALL.LOCAL = 1;
  }
}

// Members are destroyed after this body, so the files are closed before the site removes its
// directory.
BoardSession::~BoardSession() {
  bbs::CloseAllFiles();
  bbs::SCREEN.reset();
}

int BoardSession::AddUser(const std::string& name, const std::string& password, int level) {
  formats::UserRecord user;
  user.name = name;
  user.password = password;
  user.phone = "123-456-7890";
  user.level = static_cast<std::int16_t>(level);
  user.lastDate = platform::DateText();
  user.lastTime = "00:00:00";
  user.refNumber = 1;
  return AddUser(user);
}

int BoardSession::AddUser(const formats::UserRecord& user) {
  // Straight into the file: the current user stays who it is.
  bbs::USERFILE.Write(++users_, formats::EncodeUserRecord(user));
  bbs::AppendToNameIndex(user.name, users_);
  return users_;
}

void BoardSession::LogOn(int record) {
  bbs::USER.UREC = record;
  bbs::ReadUserRecord();
}

void BoardSession::PutMessage(const std::string& from, const std::string& to, int conference,
                              const std::string& subject, const std::vector<std::string>& lines) {
  const int slot = ++messages_;
  formats::MessageHeader header;
  header.from = from;
  header.to = to;
  header.date = platform::DateText();
  header.time = "12:00:00";
  header.conference = static_cast<std::int16_t>(conference);
  header.subject = subject;
  header.serial = static_cast<std::int16_t>(slot);
  // The same number goes to WriteMessageLines below, which ties the header to its text: the first
  // message has slot 1, serial 1 and block 0.
  header.block = static_cast<std::int16_t>(slot - 1);
  bbs::WriteHeaderAt(slot, header);
  bbs::WriteMessageLines(slot - 1, lines);
  bbs::SITE.NEXTMSG = slot + 1;
  bbs::MAIL.MHIGH = slot;  // as the statistics pass of the logon leaves it
}

Outcome BoardSession::Run(bbs::StepRoutine first) {
  // AtPrompt comes out of the script's wait for input. An empty stalledOn means the script was
  // used up; otherwise it holds the text a typing waited for in vain, and atPrompt is false.
  try {
    return Outcome{false, {}, bbs::RunStepsToEnd(first)};
  } catch (const AtPrompt& prompt) {
    return Outcome{prompt.stalledOn.empty(), prompt.stalledOn, std::nullopt};
  }
}

}  // namespace doubles
