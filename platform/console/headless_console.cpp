/*
 * Answers the console calls without touching a device: output is dropped, no key or hot key is
 * reported, and Headless() lets a caller tell it from a real screen.
 */
#include "platform/console/headless_console.h"

namespace platform {
namespace {

class HeadlessConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  void WriteAt(int, int, std::string_view) override {}
  void Clear() override {}
  void MoveCursor(int, int) override {}
  bool KeyWaiting() override { return false; }
  Key ReadKey() override { return {}; }
  bool TakeHotKey() override { return false; }
  // No descriptor to wait on; poll() ignores a negative one.
  int InputDescriptor() override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Console> OpenHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

}  // namespace platform
