// The board's gate, shared by whichever line of the built-in modem is open:
// its settings are read from GATE.CFG in the data directory at the start of
// every run (a site without the file has the defaults), and its counts and
// bans are carried over the restart at the end of every call.
#pragma once

#include "formats/gate_settings.h"
#include "platform/line/transport.h"

namespace platform {

const formats::GateSettings& LineGateSettings();

// Judges a connection just accepted by its caller's address. A refusal is
// one line on the error output (time, address, why: refusals.h) and nothing
// else; an admitted connection is noted there too, with its address.
bool AdmitConnection(const CallerAddress& caller);

// Puts the counts and bans where the next run of the program finds them.
void PrepareLineGateForExec();

}  // namespace platform
