/*
 * Runs the file area from its menu screen to the step behind each command key. FileMenu shows the
 * screen when it is wanted and goes on to FileMenuPrompt, which reads one key, finds it in
 * kCommands, shows and logs its texts and passes on to its action. Displaying a text or the
 * directory returns through KeyAndPrompt to the prompt, without the menu screen.
 */
#include "bbs/files/file_menu.h"

#include "bbs/files/door.h"
#include "bbs/files/dos_names.h"
#include "bbs/files/transfers.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/failures.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {

inline constexpr std::string_view kLongKeyPrompt = "Press any key to continue ................";

Step ToggleExpertHere() { return Call(ToggleExpert, FileMenu); }

// The reply is still "?" at this point, which makes FileMenu show the screen even if REGMENU is
// not 1.
Step ReshowMenu() { return Next(FileMenu); }

// The key only continues: it is never taken as a command.
Step KeyAndPrompt() {
  AskOneKey(kLongKeyPrompt);
  Show(" " + CALL.CR);
  return Next(FileMenuPrompt);
}

Step DisplayTextFile() {
  Show(" " + CALL.CR);
  Show("(S)top and (P)ause the Screen as Needed");
  AskLineUpper("Enter COMPLETE Text File Name to Display -->");
  // Tested before the reply is joined to the download directory: only a plain name ending in TXT
  // passes, so the reply cannot lead out of that directory.
  if (!IsTextFileName(CALL.REPLY)) {
    Show("Sorry, NOT  Displayable Text");
  } else {
    // Only a failure of this display may count, not one from earlier in the call.
    CALL.ERRNUM = 0;
    ShowFile(SITE.DLDIR + "\\" + CALL.REPLY);
    if (CALL.ERRNUM == kFileNotFound || CALL.ERRNUM == kBadFileNumber) Show("File Not Found");
  }
  // Cleared again so that a failed display is not taken for an error of a later step.
  CALL.ERRNUM = 0;
  return Next(KeyAndPrompt);
}

Step ListFileDir() {
  Show("(S)top (P)ause" + CALL.CR);
  ShowFileDir();
  return Next(KeyAndPrompt);
}

// "^" leaves the area without a word for the main menu's command handling
// with the same reply; no main-menu command has that key, so it is the
// main menu's "Try Again".
Step LeaveForMainMenu() { return Next(TryAgain); }

// One row of the command table; a null event means that nothing is logged.
struct Command {
  char key;
  const char* echo;  // nullptr: nothing is shown
  const char* event;
  StepRoutine action;
};

// Texts are shown and logged before the action starts, so " Uploaded File" records that the
// command was chosen, not that a transfer succeeded. The keys are all different, so the order of
// the rows does not matter.
const Command kCommands[] = {
    {'X', "Tog Xpert", nullptr, ToggleExpertHere},
    {'?', "ReShow File Menu", nullptr, ReshowMenu},
    {'R', "Display Ascii", nullptr, DisplayTextFile},
    {'L', "List File DIR", " Listed File DIR", ListFileDir},
    {'D', "D/L Activating", nullptr, DownloadFiles},
    {'V', "Archive Viewer Activating", " Viewed Archive", RunDoor},
    {'U', "U/L Activating", " Uploaded File", UploadFiles},
    {'G', "GoodBy Requested", nullptr, LogoffChoice},
    {'Q', "EXITing to Main", nullptr, MainMenu},
    {'^', nullptr, nullptr, LeaveForMainMenu},
};

}  // namespace

Step FileMenu() {
  if (CALL.REGMENU == 1 || CALL.REPLY == "?") ShowFile(CALL.SD + "\\FILEMENU.TXT");
  return Next(FileMenuPrompt);
}

Step FileMenuPrompt() {
  ShowRandomJoke();
  AskOneKey(platform::TimeText() + " Command [ D,G,L,Q,R,U,V,X,? ] => ");
  for (const Command& command : kCommands) {
    // The size is tested first, so an empty reply never has its first character read and ends in
    // "Try Again".
    if (CALL.REPLY.size() != 1 || CALL.REPLY[0] != command.key) continue;
    if (command.echo) Show(command.echo);
    if (command.event) LogActivity(command.event);
    return Next(command.action);
  }
  Show("Try Again");
  return Next(FileMenu);
}

void ShowFileDir() {
  Show(" ");
  Show("NOTE: You may (P)ause or (S)top the following Display with the");
  Show("P or S key, otherwise an automatic break occurs after 23 lines");
  Show("of text.  Any key will resume.  ANY new Uploads preceeded by a");
  Show("star [*], have *NOT* been approved yet for Down Load. For your");
  Show("protection, every file is tested before release. Patience !!!!");
  Show(" ");
  // The key pressed here replaces the command in CALL.REPLY, so code that needs the earlier reply
  // must copy it before calling.
  AskOneKey("Press any key to continue ....." + kBEL);
  Show(" ");
  ShowFile(DataPath(formats::kFileDirectoryFile));
  Show(" ");
  Show("**** End of List ****");
}

}  // namespace bbs
