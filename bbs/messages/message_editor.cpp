#include "bbs/messages/message_editor.h"

#include <optional>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "formats/fields.h"
#include "formats/items.h"

namespace bbs {

namespace {

// The literal is split after its second escape because the E of Edit would otherwise be read as
// one more hex digit.
const std::string kEditMenu[] = {
    "\xDA" + std::string(12, '\xC4') + "\xB4" "Edit Message Menu" "\xC3" + std::string(13, '\xC4') + "\xBF",
    "\xB3 (E)dit, (S)ave, (I)nsert, (D)elete, (L)ist \xB3",
    "\xB3 (R)eformat, (C)ontinue, or (A)bort Message \xB3",
    "\xC0" + std::string(44, '\xC4') + "\xD9",
};

// A line of one space counts as text, which InsertCommand relies on.
bool HasText(int line) { return !MAIL.ELINE[static_cast<std::size_t>(line)].empty(); }

// The line number typed in REPLY when it lies in low..high.
std::optional<int> LineNumberReply(int low, int high) {
  // The range is checked before the narrowing, so 70000 is refused as a double and never reaches
  // the 16-bit conversion.
  double value = formats::LeadingNumber(CALL.REPLY);
  if (value < low || value > high) return std::nullopt;
  return formats::ToInt16(value);
}

Step SaveCommand() {
  Show("Saving ....");
  bool empty = true;
  for (int line = 1; line <= SITE.MAXLINES; ++line) empty = empty && !HasText(line);
  // A message without a line would leave its block looking free, and the
  // next message would be written over it.
  if (empty) {
    Show("Sorry......Nothing to Save");
    return Next(EditCommandPrompt);
  }
  LogActivity(" Left Mail To ", MAIL.MTO);
  return Next(SaveMessage);
}

Step AbortCommand() {
  Show("Abort");
  AskOneKey("Abort message ?, (Y/N) => ");
  if (CALL.REPLY == "Y") {
    Show("Yes");
    return LeaveMessageEntry(EntryEnd::kAfterLines);
  }
  Show("No");
  return Next(EditCommandPrompt);
}

// A number outside the range is the way out, while a line without text asks again: with four lines
// of five, 0 leaves and 5 repeats the question.
Step EditCommand() {
  Show("Edit line");
  std::string prompt = "Edit line";
  for (;;) {
    AskLine(prompt);
    std::optional<int> line = LineNumberReply(1, SITE.MAXLINES);
    if (!line) return Next(EditCommandPrompt);
    MAIL.ELN = *line;
    if (HasText(MAIL.ELN)) break;
    prompt = "No such line number";
    Show(prompt);
  }
  Show("Line now reads : " + CALL.CR);
  Show(MAIL.ELINE[static_cast<std::size_t>(MAIL.ELN)]);
  Show("Re-type, Blank line leaves the same");
  AskLine("", TextKind::kMessageLine);
  // The retyped line has no next line for a word wrapped off it: the word
  // must not turn up as the answer to the next question.
  CALL.CARRY = "";
  if (!CALL.REPLY.empty()) MAIL.ELINE[static_cast<std::size_t>(MAIL.ELN)] = CALL.REPLY;
  return Next(EditCommandPrompt);
}

Step ListCommand() {
  Show("List");
  AskLine("Start at Line Number => ");
  std::optional<int> start = LineNumberReply(1, SITE.MAXLINES);
  if (!start) return Next(EditCommandPrompt);
  MAIL.ELN = *start;
  Show("(S)top (P)ause" + CALL.CR);
  for (int line = MAIL.ELN; line <= SITE.MAXLINES; ++line) {
    if (!HasText(line)) continue;
    Show(LinePromptText(line) + MAIL.ELINE[static_cast<std::size_t>(line)]);
    if (CALL.KEY.Is('S')) break;
  }
  Show(" ");
  return Next(EditCommandPrompt);
}

Step ContinueCommand() {
  Show("Continue");
  for (int line = 1; line <= SITE.MAXLINES; ++line) {
    if (HasText(line)) continue;
    MAIL.ELN = line;
    return Next(EnterLine);
  }
  Show("Sorry......No space left");
  return Next(EditCommandPrompt);
}

Step ReformatCommand() {
  Show("Reformat");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !" + CALL.CR);
  for (int line = 1; line <= SITE.MAXLINES; ++line) {
    if (!HasText(line)) continue;
    Show(MAIL.ELINE[static_cast<std::size_t>(line)]);
    if (CALL.KEY.Is('S')) break;
  }
  Show(" ");
  return Next(EditCommandPrompt);
}

Step DeleteCommand() {
  Show("Delete line");
  AskLine("Line Number to delete => ");
  std::optional<int> line = LineNumberReply(1, SITE.MAXLINES);
  if (!line) return Next(EditCommandPrompt);
  if (!HasText(*line)) {
    Show("No such LINE Number");
    return Next(EditCommandPrompt);
  }
  for (int k = *line; k < SITE.MAXLINES; ++k)
    MAIL.ELINE[static_cast<std::size_t>(k)] = MAIL.ELINE[static_cast<std::size_t>(k) + 1];
  // Without this a full message would keep its last line twice: deleting 2 of 5 copies 3, 4 and 5
  // up and leaves the old 5 in place.
  MAIL.ELINE[static_cast<std::size_t>(SITE.MAXLINES)] = "";
  Show("Line Deleted");
  return Next(EditCommandPrompt);
}

Step InsertCommand() {
  Show("Insert line");
  // The text has no gaps, so an empty last line means room for one more; text there would be
  // pushed out.
  if (HasText(SITE.MAXLINES)) {
    Show("No space available");
    return Next(EditCommandPrompt);
  }
  AskLine("Insert New Line before Line #: => ");
  std::optional<int> line = LineNumberReply(1, SITE.MAXLINES - 1);
  if (!line) return Next(EditCommandPrompt);
  if (!HasText(*line)) {
    Show("No such LINE Number");
    return Next(EditCommandPrompt);
  }
  // Copies from the end down so that no line is overwritten before it has moved: inserting before
  // 2 of three lines, 3 goes to 4, then 2 to 3.
  for (int k = SITE.MAXLINES - 1; k >= *line; --k)
    MAIL.ELINE[static_cast<std::size_t>(k) + 1] = MAIL.ELINE[static_cast<std::size_t>(k)];
  // An empty string here would be a gap, skipped by ListCommand and taken by ContinueCommand as
  // the first free line.
  MAIL.ELINE[static_cast<std::size_t>(*line)] = " ";
  Show("Line inserted");
  return Next(EditCommandPrompt);
}

Step MenuCommand() {
  Show("Menu");
  Show(" ");
  for (const std::string& line : kEditMenu) Show(line);
  Show(" ");
  return Next(EditCommandPrompt);
}

struct EditorCommand {
  char key;
  Step (*action)();
};

const EditorCommand kEditorCommands[] = {
    {'S', SaveCommand},     {'A', AbortCommand},  {'E', EditCommand},   {'L', ListCommand},
    {'C', ContinueCommand}, {'R', ReformatCommand}, {'D', DeleteCommand}, {'I', InsertCommand},
    {'M', MenuCommand},
};

}  // namespace

std::string LinePromptText(int line) {
  return (line < 10 ? " " : "") + formats::NumberDisplay(line) + ">";
}

Step BeginLineEntry() {
  Show("Begin Your Message : " + formats::NumberDisplay(SITE.MAXLINES) + " Lines Max, 74 Chars. per Line");
  Show("To Save, Edit, Insert, etc. Press <CR> on BLANK line !" + CALL.CR);
  MAIL.ELINE.assign(static_cast<std::size_t>(SITE.MAXLINES) + 1, "");
  MAIL.ELN = 1;
  CALL.timersOff = true;
  return Next(EnterLine);
}

Step EnterLine() {
  AskLine(LinePromptText(MAIL.ELN), TextKind::kMessageLine);
  if (CALL.REPLY.empty()) {
    // Also reached through ContinueCommand once every line was deleted.
    if (MAIL.ELN == 1) return LeaveMessageEntry(EntryEnd::kAfterLines);
    return Next(EditCommandPrompt);
  }
  MAIL.ELINE[static_cast<std::size_t>(MAIL.ELN)] = CALL.REPLY;
  ++MAIL.ELN;
  if (MAIL.ELN == SITE.MAXLINES - 1) {
    Show(kBEL + "ONLY Two lines left !");
  } else if (MAIL.ELN == SITE.MAXLINES) {
    Show(kBEL + "Caution....Last line !");
  } else if (MAIL.ELN > SITE.MAXLINES) {
    // A word carried from the last line has nowhere to go; it must not
    // turn up as the answer to the next question.
    CALL.CARRY = "";
    return Next(EditCommandPrompt);
  }
  return Next(EnterLine);
}

Step EditCommandPrompt() {
  Show(" ");
  AskOneKey("Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
  for (const EditorCommand& command : kEditorCommands) {
    // Enter gives an empty reply, which the size check keeps from matching.
    if (CALL.REPLY.size() == 1 && CALL.REPLY[0] == command.key) return command.action();
  }
  Show(CALL.REPLY + " is NOT a Valid Command");
  return Next(EditCommandPrompt);
}

}  // namespace bbs
