// The modem: opening the port, the waiting screen, waiting for a call.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// Opens the serial port from PORTSPEC, resets the modem and takes it off
// hook, so callers hear a busy line while the board loads.
void ModemOpen();
// Sends the initialisation string and draws the waiting screen.
void WaitingScreen();
// Waits for a connect result or a console key.
Step WaitForCall();
Step AnswerCall();

}  // namespace bbs
