// The state of the modem dialogues for one run.
#pragma once

#include "bbs/kernel/session_part.h"

namespace bbs {

struct ModemValues {
  bool offHook = false;  // the modem was last told to go off hook (the line switch)
};

inline SessionState<ModemValues> MODEM;

}  // namespace bbs
