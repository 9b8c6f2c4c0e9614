// The listening sockets of the built-in modem. They belong to the process,
// not to a line: the port is closed at the end of every call and opened
// again at the next start, and a caller who dials in between waits in the
// socket's backlog instead of being refused. A restart hands them on to the
// next run the standard way (LISTEN_FDS), which is also how a service
// manager may pass them in.
#pragma once

#include <string>

namespace platform {

// The listening socket for the line `name` ("telnet:127.0.0.1:2323") on
// host:port. A socket passed in under that name is used first; one passed
// without an address name (a service manager's) serves the port with that
// place in the order (0: COM1, 1: COM2). Otherwise it is bound now and kept
// for the rest of the run. FileError 57 when it cannot be had.
int ListeningSocket(const std::string& name, const std::string& host, int port, int unnamedSlot);

// Makes the listening sockets descriptors 3, 4, ... that survive an exec,
// and sets LISTEN_FDS, LISTEN_PID and LISTEN_FDNAMES to describe them.
void PrepareListeningSocketsForExec();

// The descriptor name under which a line's socket is passed on: the line's
// name with ':' written as '|', since ':' separates the names.
std::string PassedSocketName(const std::string& name);

}  // namespace platform
