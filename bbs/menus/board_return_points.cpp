/*
 * Gathers the menu, chat and log-off functions into one ReturnPoints value; it only builds the
 * table, and nothing is registered until a caller passes it on.
 */
#include "bbs/menus/board_return_points.h"

#include "bbs/menus/chat.h"
#include "bbs/menus/main_menu.h"
#include "bbs/menus/sysop_menu.h"
#include "bbs/modem/logoff.h"

namespace bbs {

ReturnPoints BoardReturnPoints() {
  return ReturnPoints{
      .mainMenu = MainMenuTop,
      .sysopMenu = SysopMenuTop,
      .tryAgain = SayTryAgain,
      .logoffChoice = AskLogoffChoice,
      .toggleExpert = SwitchExpertMenu,
      .chat = ChatWithCaller,
      .goodbye = SayGoodbye,
      .endOfCall = FinishCall,
      .shutdownGoodbye = SayShutdownGoodbye,
  };
}

}  // namespace bbs
