// DSZ for the board: carries out the driver's command lines (command.h)
// with lrzsz. The caller's terminal is standard input and output; the
// current directory is the transfer directory, which lrzsz is confined
// to: the senders run restricted (-R), the receivers in their own
// restricted mode, which refuses absolute paths and parent directories,
// and in a folder of their own (receiving_folder.h). Received files land
// as plain files directly in the transfer directory, without execute
// bits, and never in place of a file that is there. Messages go to
// standard error, never to the caller.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/dsz/command.h"
#include "tools/dsz/receiving_folder.h"
#include "tools/dsz/relay.h"

namespace {

// Hardware handshake on the caller's line for on, both and slow; the
// XON/XOFF half of "both" is left out, as it would swallow data bytes. A
// line without modem-control lines (the board's pseudo-terminal) has no
// handshake to switch: there it would only hold back the last bytes.
void SetHandshake(const std::string& mode) {
  int lines = 0;
  if (mode.empty() || !isatty(0) || ioctl(0, TIOCMGET, &lines) != 0) return;
  termios modes{};
  if (tcgetattr(0, &modes) != 0) return;
  if (mode == "off") {
    modes.c_cflag &= ~CRTSCTS;
  } else {
    modes.c_cflag |= CRTSCTS;
  }
  tcsetattr(0, TCSANOW, &modes);
}

void Report(const std::vector<dsz::Refusal>& refused) {
  for (const dsz::Refusal& refusal : refused) {
    std::fprintf(stderr, "DSZ: %s\n", dsz::Describe(refusal).c_str());
  }
}

int Receive(const dsz::Plan& plan) {
  Report(dsz::TakeInLeftovers("."));
  dsz::ReceivingFolder folder(".", plan.marksTaken);
  // The receiver works in the folder: its words name no path of their own.
  const std::string here = folder.Path();
  if (chdir(here.c_str()) != 0) throw std::runtime_error("cannot enter " + here);
  int status = 0;
  try {
    status = dsz::RunRelayed(plan.program);
  } catch (...) {
    if (chdir("..") != 0) std::perror("DSZ");
    throw;
  }
  if (chdir("..") != 0) throw std::runtime_error("cannot leave " + here);
  Report(folder.TakeIn());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const dsz::Plan plan = dsz::PlanCommand(std::vector<std::string>(argv + 1, argv + argc));
    SetHandshake(plan.handshake);
    if (plan.receiving) return Receive(plan);
    return dsz::RunRelayed(plan.program);
  } catch (const dsz::Refused& refusal) {
    std::fprintf(stderr, "DSZ: %s\n", refusal.what());
    return 2;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "DSZ: %s\n", failure.what());
    return 1;
  }
}
