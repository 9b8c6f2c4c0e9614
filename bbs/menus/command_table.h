// A menu's fixed command table, tested in its order: a chosen command
// shows its echo word, logs its event and hands over to its action.
#pragma once

#include <span>

#include "bbs/kernel/steps.h"

namespace bbs {

struct MenuCommand {
  char key;
  bool (*allowed)();
  const char* echo;
  const char* event;  // nullptr: nothing is logged
  StepRoutine action;
};

inline bool Always() { return true; }

// The first allowed command for `key`, after its echo word and its event;
// nullptr when the table has none.
StepRoutine ChooseCommand(std::span<const MenuCommand> table, char key);

}  // namespace bbs
