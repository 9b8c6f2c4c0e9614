/*
 * Runs the sysop menu as a chain of steps, each returning the next one to run. SysopMenu closes
 * open sub-dialogues and may show the menu screen, SysopMenuPrompt reads a key, and kCommands
 * turns that key into a step. The switch commands call a toggle that changes a CALL field and
 * reports the new state, then go through Repeat back to SysopMenu. Both exits, to the main menu
 * and to the log-off question, first restore CALL.ONLINE from CALL.SAVMODE, so SAVMODE must still
 * hold the earlier mode when they run.
 */
#include "bbs/menus/sysop_menu.h"

#include "bbs/bulletins/bulletin_maintenance.h"
#include "bbs/files/file_dir_editor.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/logs.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/menus/command_table.h"
#include "bbs/menus/drop_to_dos.h"
#include "bbs/menus/main_menu.h"
#include "bbs/messages/conference_editor.h"
#include "bbs/messages/message_maintenance.h"
#include "bbs/users/user_maintenance.h"
#include "platform/core/clock.h"
#include "platform/core/directory.h"

namespace bbs {

namespace {

// Goes back through SysopMenu and not straight to the prompt, so the menu screen is shown again
// when REGMENU is 1.
Step Repeat() {
  Show("Repeat");
  return Next(SysopMenu);
}

Step ReturnToMain() {
  CALL.ONLINE = CALL.SAVMODE;
  return Next(MainMenu);
}

// Leaving the sysop menu ends a console take-over: whatever the log-off
// question leads to, the call is the caller's again.
Step LeaveForLogoff() {
  CALL.ONLINE = CALL.SAVMODE;
  return Next(LogoffChoice);
}

// Goes straight to the prompt: the screen shows whatever REGMENU holds, and with REGMENU at 1 a
// pass through SysopMenu would show it twice.
Step MenuScreenAndPrompt() {
  ShowFile(CALL.SD + "\\SYSMENU.TXT");
  return Next(SysopMenuPrompt);
}

Step ResetDailyLogCommand() {
  AskResetDailyLog();
  return Next(SysopMenu);
}

Step TimerSwitch() {
  ToggleTimer();
  return Next(Repeat);
}
Step PageSwitch() {
  TogglePage();
  return Next(Repeat);
}
Step LinefeedSwitch() {
  ToggleLinefeeds();
  return Next(Repeat);
}
Step Shell() {
  DropToDos();
  return Next(Repeat);
}
Step LocalDirectory() {
  ShowLocalDir();
  return Next(Repeat);
}

// The two tests are exact opposites, so one of the two 'S' rows applies to any user: a level equal
// to kSysopLevel counts as assistant and gets "Master Only" in place of the shell.
bool IsMaster() { return USER.USL > kSysopLevel; }
bool IsAssistant() { return USER.USL <= kSysopLevel; }

// Tested in this order; the prompt lists all but "O", "*" and "#".
const MenuCommand kCommands[] = {
    {'R', Always, "EXIT/MAIN", nullptr, ReturnToMain},
    {'D', Always, "Delete Mail", " Sysop Delete Messages", PurgeMessages},
    {'X', Always, "Tog/Timer", nullptr, TimerSwitch},
    {'P', Always, "Page Off ", nullptr, PageSwitch},
    {'L', Always, "Reset DailyLog", " Sysop Reset Daily Log", ResetDailyLogCommand},
    {'M', Always, "Edit Mssg Hdr", " Sysop Edit Messages", EditHeader},
    {'?', Always, "Menu", nullptr, MenuScreenAndPrompt},
    {'U', Always, "Edit Users", nullptr, EditUser},
    {'B', Always, "Add New Bull", " Sysop Add Bulletins", AddBulletin},
    {'A', Always, "Sort Users", nullptr, AskSortUsers},
    {'K', Always, "Kill Bull", " Sysop Killed Bulletins", KillBulletin},
    {'C', Always, "Edit Conf", " Sysop Edit Conferences", EditConferences},
    {'O', Always, "Del Old User", " Sysop Delete OLD Users", DeleteOldUsers},
    {'E', Always, "Edit Bull", " Sysop Edited Bulletins", EditBulletin},
    {'T', Always, "Trash Mail", " Sysop Trashed Old Mssg", MarkOldMessages},
    {'F', Always, "Tog <CRLF>", nullptr, LinefeedSwitch},
    {'$', Always, "Edit FileDir:", " Sysop Edit Files", EditFileDir},
    {'S', IsMaster, "Shelling", " Sysop Shelled/DOS", Shell},
    {'V', Always, "View DIR Lcl", nullptr, LocalDirectory},
    {'S', IsAssistant, "Master Only", " AsstSysop Attempted Shell", Repeat},
    {'*', IsMaster, "Show A/Log", nullptr, ShowActivityLog},
    {'#', IsMaster, "Kill A/Log", nullptr, ResetActivityLog},
    {'N', Always, "NewUsers", nullptr, ShowNewUserLog},
    {'Z', Always, "Zap NU Log", nullptr, AskResetNewUserLog},
    {'G', Always, "Good-Bye", nullptr, LeaveForLogoff},
};

}  // namespace

Step SysopMenu() {
  // The return point ends every sub-dialogue that led here.
  EndOpenCalls();
  if (CALL.REGMENU == 1) ShowFile(CALL.SD + "\\SYSMENU.TXT");
  return Next(SysopMenuPrompt);
}

Step SysopMenuPrompt() {
  ShowRandomJoke();
  AskOneKey("\xB3" + platform::TimeText() + "\xB3" +
            " S-Menu:=[ A,B,C,D,E,F,G,K,L,M,N,P,R,S,T,U,V,X,Z,$,? ]=> ");
  // An empty reply asks again without "Repeat" or the menu screen.
  if (CALL.REPLY.empty()) return Next(SysopMenuPrompt);
  if (CALL.REPLY.size() == 1) {
    // A null action means no row fits the key; control then falls through to Repeat, as it does
    // for 'J'.
    if (StepRoutine action = ChooseCommand(kCommands, CALL.REPLY[0])) return Next(action);
  }
  return Next(Repeat);
}

// TIMEROFF is the inverse of what the sysop reads: going from 0 to 1 reports auto resume as
// deactivated.
void ToggleTimer() {
  CALL.TIMEROFF = CALL.TIMEROFF == 0 ? 1 : 0;
  Show(" ");
  Show(CALL.TIMEROFF == 0 ? "Auto Resume now ACTIVATED...." : "Auto Resume now DeActivated..");
}

void TogglePage() {
  CALL.PAGEON = CALL.PAGEON == "Y" ? "N" : "Y";
  // The status line shows the switch now, not only at its next redraw; the
  // blank after "Enabled" covers the last letter of "Disabled".
  if (SCREEN) SCREEN->WriteAt(25, 60, CALL.PAGEON == "N" ? "\xB3 CHAT Mode Disabled" : "\xB3 CHAT Mode Enabled ");
  Show(" ");
  Show(CALL.PAGEON == "N" ? "Page Disabled" : "Page Enabled");
}

void ToggleLinefeeds() {
  // EOL alone decides the new state and CR is copied from it, so the two leave here equal. The
  // change comes before both Show calls, so the report itself already goes out with the new line
  // ending.
  CALL.EOL = CALL.EOL == kCRLF ? kCR : kCRLF;
  CALL.CR = CALL.EOL;
  Show(" ");
  Show(CALL.CR == kCRLF ? "Linefeeds ON" : "Linefeeds OFF");
}

// The names go through WriteLocal and stay on the local screen, while the key prompt takes the
// normal input path.
void ShowLocalDir() {
  for (const std::string& name : platform::ListDirectory(".")) WriteLocal(name + kCR);
  AskOneKey("Press any key to continue ....." + kCRLF);
}

}  // namespace bbs
