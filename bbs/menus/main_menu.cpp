/*
 * Runs the main menu as a chain of steps, each returning the step to run next. MainMenu closes
 * open calls, shows the screen and checks the time limit; MainMenuPrompt then reads one key and
 * finds its action in the command table. Most actions come back through MainMenu, so the limit is
 * checked again between commands. CALL carries the state they share: the screen directory, the
 * expert switch and the line mode.
 */
#include "bbs/menus/main_menu.h"

#include "bbs/bulletins/bulletin_menu.h"
#include "bbs/files/file_menu.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/timers.h"
#include "bbs/menus/chat.h"
#include "bbs/menus/command_table.h"
#include "bbs/menus/sysop_menu.h"
#include "bbs/menus/todays_callers.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/mail_statistics.h"
#include "bbs/messages/message_delete.h"
#include "bbs/messages/message_entry.h"
#include "bbs/messages/new_mail.h"
#include "bbs/messages/reading.h"
#include "bbs/messages/scan.h"
#include "bbs/modem/logoff.h"
#include "bbs/users/user_list.h"
#include "bbs/users/welcome.h"
#include "formats/items.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"

namespace bbs {

namespace {

inline constexpr double kTimeWarningMinutes = 5;

// Shows a screen, waits for a key and goes back to the main menu.
Step ShowScreenAndReturn(const char* screen, const char* event) {
  // CALL.SD is the directory ToggleColor switches, so the same file name gives the plain or the
  // colour screen.
  ShowFile(CALL.SD + "\\" + screen);
  AskOneKey("Press any key to continue .....");
  // Logged only after the key press; a null event logs nothing.
  if (event) LogActivity(event);
  return Next(MainMenu);
}

Step ShowBbsNumbers() {
  ClrTheScreenAnReSetStatusBar();
  return ShowScreenAndReturn("BBSLIST.TXT", " User Read BBS List");
}

Step ShowSystemInfo() { return ShowScreenAndReturn("SYSINFO.TXT", nullptr); }

// Keeps the line mode in SAVMODE but, unlike F1, leaves ONLINE as it is, so the call is not taken
// over.
Step EnterSysopMenu() {
  CALL.SAVMODE = CALL.ONLINE;
  return Next(SysopMenu);
}

Step ColorAndMenu() {
  ToggleColor();
  return Next(MainMenu);
}

// Both levels are read afresh at each key, so a change of USER counts from the next command on.
bool IsSysop() { return USER.USL >= kSysopLevel; }
bool MayEnterFiles() { return USER.USL >= kFileAreaLevel; }

// Tested in this order.
const MenuCommand kCommands[] = {
    {'+', IsSysop, "Sysop Menu", " Sysop ENTERED his Menu", EnterSysopMenu},
    {'E', Always, "Enter Mail", " Entered Mail Menu", EnterMessage},
    {'R', Always, "Read Mail", " Read Mail", AskReadStart},
    {'D', Always, "Delete Mail", " User Deleted Message", AskDeleteMessage},
    {'Y', Always, "Your Stats", nullptr, ShowUserStats},
    {'P', Always, "Page Sysop", " User Paged Sysop", PageSysop},
    {'N', Always, "New Mail", " User Checked NEW Mssg", ReadNewMessages},
    {'L', Always, "Read Log", " Read Daily User Log", ListTodaysCallers},
    {'O', Always, "BBS Numbers", nullptr, ShowBbsNumbers},
    {'U', Always, "List Users", " Listed BBS Users", ListUsers},
    {'S', Always, "Scan Mail", " User Scaned Messages", ScanMessages},
    {'B', Always, "Bulletins", " Entered Bulletin Menu", BulletinMenu},
    {'F', MayEnterFiles, "Files", " Entered Files Menu", FileMenu},
    {'G', Always, "Good-Bye", nullptr, LogoffChoice},
    {'W', Always, "Repeat Welcome", nullptr, Welcome},
    {'I', Always, "System Info:", " Looked at Sys.Info", ShowSystemInfo},
    {'M', Always, "Mail Stats:", " User Read Mssg Stats", MailStatistics},
    {'A', Always, "Alter Record", " User Altered his File", AlterOwnRecord},
    {'C', Always, "Tog Color", nullptr, ColorAndMenu},
    {'X', Always, "Tog Xpert", nullptr, ToggleExpert},
};

Step ConsoleKey(char scanCode) {
  switch (scanCode) {
    case platform::kScanF1:
      Show("Please wait a moment....Sysop using system");
      CALL.SAVMODE = CALL.ONLINE;
      // Emptied only after the copy to SAVMODE, from which Chat restores the mode when it finds
      // ONLINE empty.
      CALL.ONLINE = "";
      return Next(SysopMenu);
    case platform::kScanF2:
      return Next(Chat);
    case platform::kScanF9:
      return Next(ShutdownGoodbye);
    case platform::kScanF10:
      Restart();
    case platform::kScanF3:
      // CALL.CR follows CALL.EOL, and the message is chosen after the switch, so it names the new
      // state.
      CALL.EOL = CALL.EOL == kCRLF ? kCR : kCRLF;
      CALL.CR = CALL.EOL;
      Show(CALL.CR == kCRLF ? "Linefeeds ON" : "Linefeeds OFF");
      return Next(MainMenu);
    default:
      return Next(TryAgain);
  }
}

}  // namespace

void ShowMenuScreen() { ShowFile(CALL.SD + "\\MENU.TXT"); }

Step MainMenu() {
  // The return point ends every sub-dialogue that led here.
  EndOpenCalls();
  MAIL.MAILONLY = 0;
  if (CALL.REGMENU == 1) ShowMenuScreen();
  ShowRandomJoke();
  ConnectTime();
  // Zero means no limit. Without this exit the subtraction below would give zero or less and end
  // the call at once.
  if (SITE.MAXTIME == 0) return Next(MainMenuPrompt);
  double remaining = SITE.MAXTIME - CALL.CMIN;
  // With a limit of 30, 24 minutes used leave 6 and show nothing, 26 leave 4 and bring the
  // warning, and 30 leave 0 and end the call.
  if (remaining <= 0) {
    Show("Sorry, You have used up all of your time");
    return Next(Goodbye);
  }
  if (remaining <= kTimeWarningMinutes) {
    Show("You have" + formats::NumberDisplay(remaining) + " minutes remaining." + CALL.CR);
  }
  return Next(MainMenuPrompt);
}

Step MainMenuPrompt() {
  if (TimeBetween("00:02:30", "00:03:00")) MidnightCheck();
  AskOneKey("\xB3" + platform::TimeText() + "\xB3" +
            " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,R,S,U,W,X,Y,? ]=> ");
  if (CALL.REPLY.empty()) return Next(MainMenu);
  // The second character is the scan code. This must come before the table, which would otherwise
  // be searched for the first character.
  if (CALL.REPLY.size() == 2) return ConsoleKey(CALL.REPLY[1]);
  char key = CALL.REPLY[0];
  if (key == '?') {
    Show("Main Menu");
    ShowMenuScreen();
    ShowRandomJoke();
    // Goes back to the prompt and not to MainMenu, so the screen appears once even with the
    // regular menu on, and in expert mode too.
    return Next(MainMenuPrompt);
  }
  // A found command has already shown its echo and logged its event; a refused one comes back as
  // nullptr, just like an unknown key.
  if (StepRoutine action = ChooseCommand(kCommands, key)) return Next(action);
  if (key == 'F' && !MayEnterFiles()) {
    Show(" " + kBEL);
    Show("Sorry - File Access Denied, Contact Sysop via E-Mail" + kBEL);
    return Next(TryAgain);
  }
  // The table has '+', so it gets here only when IsSysop refused it; the caller just sees "Try
  // Again".
  if (key == '+') LogActivity(" Violation UnAuth. Sysop Access");
  return Next(TryAgain);
}

Step TryAgain() {
  Show("Try Again" + kBEL);
  // Skips MainMenu, so a wrong key neither redraws the screen nor repeats the time check.
  return Next(MainMenuPrompt);
}

// Only N and Y lead off the board; any other reply, an empty one included, aborts and returns to
// the menu.
Step LogoffChoice() {
  ClrTheScreenAnReSetStatusBar();
  Show(" ");
  Show("You are Encouraged to leave Mail and Comment's to the Sysop !");
  AskOneKey("(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ");
  if (CALL.REPLY == "N") {
    Show("No");
    return Next(Goodbye);
  }
  if (CALL.REPLY == "Y") {
    Show("Yes");
    MAIL.ONEMSG = 999;
    // Subject and addressee are set here, so the entry can start at CheckAddressee without asking
    // for them. Goodbye is the step to return to, so the call ends whether the comment is saved or
    // dropped.
    MAIL.MSUBJ = "Comment";
    MAIL.MTO = "SYSOP";
    return Call(CheckAddressee, Goodbye);
  }
  Show("Abort Logoff");
  return Next(MainMenu);
}

void ToggleColor() {
  // The directory doubles as the colour flag: any value other than DATADIR, not just ANSIDIR,
  // switches back to DATADIR and so to colour off.
  CALL.SD = CALL.SD == SITE.DATADIR ? SITE.ANSIDIR : SITE.DATADIR;
  if (CALL.SD == SITE.DATADIR) {
    Show(" ");
    Show("\x1B[8m\x1B[0mColor Off");
  } else if (CALL.SD == SITE.ANSIDIR) {
    Show(" ");
    Show("\x1B[1;33mColor ON");
  }
}

Step ToggleExpert() {
  // Any value but 1 becomes 1, so the switch always ends at 0 (expert) or 1 (regular).
  CALL.REGMENU = CALL.REGMENU == 1 ? 0 : 1;
  Show(" ");
  Show(CALL.REGMENU == 0 ? "Expert Menu now Activated...." : "Regular Menu now Activated....");
  // Called from the file menu, the toggle goes back there.
  return Return(MainMenu);
}

}  // namespace bbs
