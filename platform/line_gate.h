// The board's gate, shared by whichever line of the built-in modem is open:
// its settings are read from GATE.CFG in the data directory at the start of
// every run (a site without the file has the defaults), and its counts and
// bans are carried over the restart at the end of every call.
#pragma once

#include <sys/socket.h>

#include "formats/gate_settings.h"

namespace platform {

const formats::GateSettings& LineGateSettings();

// Judges the peer of a connection just accepted. A refusal is one line on
// the error output (time, address, why) and nothing else; an admitted
// connection is noted there too, with its address.
bool AdmitConnection(const sockaddr_storage& peer);

// Puts the counts and bans where the next run of the program finds them.
void PrepareLineGateForExec();

}  // namespace platform
