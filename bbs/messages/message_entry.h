// Leaving a message: subject, addressee, conference, the line editor and
// the save.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

inline int ONEMSG = 0;     // not 0: one message, then back to the caller
inline int TOREC = 0;      // addressee's user record, 0 for "ALL"
inline int FOUNDREC = 0;   // record found for the addressee
inline int ELN = 0;        // the editor's current line

Step EnterMessage();
Step AskSubject();
Step AskAddressee();
Step CheckAddressee();
Step VerifyAddressee();
Step MessageEditor();

}  // namespace bbs
