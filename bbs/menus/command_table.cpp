/*
 * Finds the action for a menu key, with its echo and log entry already done when it is returned.
 */
#include "bbs/menus/command_table.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/output.h"

namespace bbs {

StepRoutine ChooseCommand(std::span<const MenuCommand> table, char key) {
  for (const MenuCommand& command : table) {
    // An entry that is not allowed is passed over like a wrong key, without echo or log entry.
    if (command.key != key || !command.allowed()) continue;
    Show(command.echo);
    if (command.event) LogActivity(command.event);
    return command.action;
  }
  return nullptr;
}

}  // namespace bbs
