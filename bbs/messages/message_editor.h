// The steps of the message editor after its start: the conference choice,
// the numbered-line entry, the command prompt and the save. Shared by the
// files of the message entry only.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

// "Post to Conf#:..." until a conference is chosen, then the free slot.
Step ChooseConference();
// The lowest unused slot into MNUM, then the line entry.
Step TakeFreeSlot();
// "Sorry, out of Space" and the main menu; nothing is written.
Step OutOfSpace();
// "Begin Your Message : ...", then the first line.
Step BeginLineEntry();
// The line prompt of line ELN.
Step EnterLine();
// "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ".
Step EditCommandPrompt();
// Writes the text, the header, the message counter and the addressee's
// waiting count.
Step SaveMessage();

// How the entry is left: before any line was asked, or after the line
// entry (abort, empty first line) or a save.
enum class EntryEnd { kBeforeLines, kAfterLines, kSaved };
// Starts over with EnterMessage, or returns from a one-message entry to the
// step that called it.
Step LeaveMessageEntry(EntryEnd how);

// "  1>" for line 1, " 10>" for line 10.
std::string LinePromptText(int line);

}  // namespace bbs
