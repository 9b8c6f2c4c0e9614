/*
 * Collects the settings for a new board from the sysop and writes no file itself. The greeting
 * comes first and decides whether to go on; AskSetupQuestions then fills one SetupAnswers, modem
 * part before system part. The two parts treat a rejection differently: rejected modem answers end
 * the round with nullopt, while rejected system answers are asked again on the spot.
 */
#include "setup/setup_dialogue.h"

#include <string>

#include "setup/answers.h"
#include "setup/ask.h"

namespace setup {
namespace {

// False when the sysop rejected the answers.
bool AskModemQuestions(platform::LineTerminal& terminal, formats::ModemConfig& modem) {
  // Answers are stored as typed; the choices in the prompts are not checked, and the confirmation
  // at the end is the only gate.
  modem.MPORT = AskText(terminal, "Enter COM1: or COM2:    :");
  modem.MBAUD = AskText(terminal, "300,1200,or 2400 Baud   :");
  modem.MPARITY = AskText(terminal, "Enter N,E, or O pariety :");
  modem.MDATA = AskText(terminal, "Enter Data Bits 8 or 7  :");
  modem.MSTOP = AskText(terminal, "Enter Stop Bit 1 or 2   :");
  // The suggestion is only shown: MINIT gets what is typed, and a comma in it needs double quotes
  // around the answer.
  terminal.Write("Suggested Modem String  :" + std::string(formats::kSuggestedModemInit) + "\n");
  modem.MINIT = AskText(terminal, "Enter Modem Init String :");
  return AskConfirmation(terminal, "Is all information Correct (Y/N) ? ");
}

// Asked until the sysop accepts them.
void AskSystemQuestions(platform::LineTerminal& terminal, formats::BoardConfig& board) {
  // Each round overwrites every field asked here, so nothing of a rejected round remains.
  do {
    terminal.Clear();
    board.NCONF = AskNumber(terminal, "Number of Message Conferences        : ");
    board.MAXLINES = AskNumber(terminal, "Maximum number of lines in a message : ");
    board.MAXMSGS = AskNumber(terminal, "Maximum number of messages to hold   : ");
    board.DLDIR = AskText(terminal, "Drive/Path for Download Files        : ");
    board.ULDIR = AskText(terminal, "Drive/Path for Upload Directory      : ");
    board.DATADIR = AskText(terminal, "Drive/Path for All Other Data Files  : ");
    board.ANSIDIR = AskText(terminal, "Drive/Path for ANSI Menus            : ");
    board.NEWSEC = AskNumber(terminal, "New User Default Security   (1-5000) : ");
    board.MAXUSERS = AskNumber(terminal, "Maximum number of users of BBS       : ");
    board.MAXTIME = AskNumber(terminal, "Maximum amount of time for one logon : ");
  } while (!AskConfirmation(terminal, "Is all information Correct (Y/N)     : ? "));
}

}  // namespace

bool SetupGreeting(platform::LineTerminal& terminal) {
  terminal.Clear();
  terminal.Write("This program will create the KORVOBBS support files.\n\n");
  // Every key but y and Y counts as no.
  if (!IsContinueKey(AskKey(terminal, "Do you wish to continue (Y/N) "))) {
    terminal.Write("Ok, returning you to the system....\n");
    return false;
  }
  terminal.Clear();
  terminal.Write("\nOk, here you go....\n");
  return true;
}

std::optional<SetupAnswers> AskSetupQuestions(platform::LineTerminal& terminal) {
  SetupAnswers answers;
  if (!AskModemQuestions(terminal, answers.modem)) return std::nullopt;
  AskSystemQuestions(terminal, answers.board);
  return answers;
}

}  // namespace setup
