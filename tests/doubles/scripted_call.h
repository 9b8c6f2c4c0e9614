// A call as a test scripts it: what the caller and the sysop type, each
// the moment the board has shown what they wait for (or, waiting for
// nothing, when the board next waits for input), and everything the
// caller's terminal and the local screen received, side by side.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/line.h"
#include "platform/screen_model.h"

namespace doubles {

// Thrown out of the board's wait when the script has nothing more to type:
// the run stops at the prompt the board is showing. Deliberately no
// std::exception, so that the board's failure policy does not take it.
struct AtPrompt {
  std::string stalledOn;  // the text a typing still waited for, if any
};

class CallScript {
 public:
  // The caller types `keys` once the caller's terminal received `after`
  // (since the previous typing) and the board waits for input.
  void Type(std::string keys, std::string after = {});
  // The sysop types `keys` at the console once the local screen shows `after`.
  void Press(std::string keys, std::string after = {});
  // The sysop presses F4 once the local screen shows `after`.
  void PressHotKey(std::string after = {});
  // The caller hangs up once the caller's terminal received `after`.
  void HangUp(std::string after = {});
  // Once the script is used up nobody types any more, and the board goes
  // on waiting until the run ends (the rules of an idle caller).
  void WaitOut() { waitOut_ = true; }

  // Everything the caller's terminal received, and the local screen showed.
  const std::string& Caller() const { return caller_; }
  const std::string& Local() const { return local_; }
  // The last text written to the status line (row 25).
  const std::string& StatusLine() const { return statusLine_; }
  // The local screen as the sysop sees it now, status line included.
  const platform::ScreenModel& Screen() const { return screen_; }
  platform::ScreenModel& Screen() { return screen_; }
  bool Done() const { return typings_.empty(); }
  // What the caller received from the n-th typing (from 0, of every kind)
  // until the next one, or until now for the last.
  std::string CallerAfter(std::size_t typing) const;

  // The board's side.
  void CallerReceives(std::string_view bytes);
  void LocalShows(std::string_view bytes);
  void StatusShows(std::string_view bytes) { statusLine_ = bytes; }
  // A wait of the board for input: releases the next typing that waits for
  // nothing, or throws AtPrompt when the script is used up (or a typing
  // waited in vain).
  void BoardWaits();
  std::deque<char>& FromCaller() { return fromCaller_; }
  std::deque<std::string>& FromSysop() { return fromSysop_; }
  bool Carrier() const { return carrier_; }
  bool TakeHotKey();

 private:
  enum class Who { kCaller, kSysop, kHotKey, kHangUp };
  struct Typing {
    Who who;
    std::string keys;
    std::string after;
  };
  void Release(const Typing& typing);
  bool ReleaseSeen(bool boardWaits);

  std::deque<Typing> typings_;
  std::vector<std::size_t> released_;  // where the caller's output stood at each release
  std::string caller_, local_, statusLine_;
  platform::ScreenModel screen_;
  std::size_t callerMark_ = 0, localMark_ = 0;
  std::deque<char> fromCaller_;
  std::deque<std::string> fromSysop_;
  bool carrier_ = true;
  bool hotKey_ = false;
  bool waitOut_ = false;
  int waits_ = 0;
};

// The caller's end of the built-in modem, during a call.
class ScriptedLine : public platform::Line {
 public:
  explicit ScriptedLine(std::shared_ptr<CallScript> script) : script_(std::move(script)) {}
  void Write(std::string_view bytes) override { script_->CallerReceives(bytes); }
  std::size_t Available() override { return script_->FromCaller().size(); }
  int ReadByte() override;
  bool CarrierDetect() override { return script_->Carrier(); }
  bool TransmitterEmpty() override { return true; }
  void PrepareWait(platform::WaitSet&) override {}
  void Service(const platform::WaitSet&) override { script_->BoardWaits(); }

 private:
  std::shared_ptr<CallScript> script_;
};

// The local screen and keyboard, recording what the sysop saw.
class RecordingConsole : public platform::Console {
 public:
  explicit RecordingConsole(std::shared_ptr<CallScript> script) : script_(std::move(script)) {}
  void Write(std::string_view bytes) override { script_->LocalShows(bytes); }
  void WriteAt(int row, int column, std::string_view bytes) override;
  void Clear() override { script_->Screen().Clear(); }
  void MoveCursor(int row, int column) override { script_->Screen().MoveCursor(row, column); }
  bool KeyWaiting() override { return !script_->FromSysop().empty(); }
  std::string ReadKey() override;
  bool TakeHotKey() override { return script_->TakeHotKey(); }
  int InputDescriptor() override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return false; }

 private:
  std::shared_ptr<CallScript> script_;
};

}  // namespace doubles
