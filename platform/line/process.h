// The program's own restart, and the listening socket it hands on.
#pragma once

namespace platform {

// Starts the program afresh by executing it again with the same
// environment; descriptors meant to survive (the listening sockets of the
// built-in modem) are handed on. Never returns.
[[noreturn]] void ExecuteSelfAgain();

}  // namespace platform
