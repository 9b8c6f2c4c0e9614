// A pseudo-terminal for a program that talks to the caller itself on the
// built-in modem, and the relay that carries its bytes to and from the
// call. The line's telnet codec doubles and undoubles 0xFF; the relay
// moves data bytes only, unchanged, and sends the program's output no
// faster than the call takes it.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/line.h"
#include "platform/core/unique_fd.h"
#include "platform/core/wait_set.h"

namespace platform {

// Both sides of a pseudo-terminal in raw mode (80x24): the master
// non-blocking for the board, the slave for the program.
struct RawPty {
  UniqueFd master;
  UniqueFd slave;
};
// Throws std::system_error when no pseudo-terminal can be had.
RawPty OpenRawPty();

class PtyRelay {
 public:
  // At most this much is read from either side before it is passed on.
  static constexpr std::size_t kChunk = 64 * 1024;
  // The program's output the line may hold unsent: beyond it the relay
  // waits until the line has sent everything.
  static constexpr std::size_t kWindow = 4 * kChunk;

  PtyRelay(Line& line, int master) : line_(line), master_(master) {}

  // Moves what can move now without blocking: the caller's bytes to the
  // program, and the program's output to the call while the line holds
  // less than kWindow of it unsent.
  void Pump();
  // Adds what to wait on before the next Pump (the line's own waits
  // included) and returns how long to wait at most.
  std::chrono::milliseconds PrepareWait(WaitSet& waits);
  // After the program ended: what it wrote before it ended, to the call.
  // Waits up to `limit` for output still on its way through the terminal.
  void DrainOutput(std::chrono::milliseconds limit);

 private:
  void TakeFromCaller();
  void GiveToProgram();
  // The program's output waiting in the terminal, up to kChunk bytes.
  std::string TakeFromProgram();
  // Whether the line may take more of the program's output now.
  bool LineHasRoom();

  Line& line_;
  int master_;
  bool closed_ = false;  // every holder of the program's side has closed it
  std::string toProgram_;
  std::size_t sentSinceEmpty_ = 0;
};

}  // namespace platform
