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

#include "platform/core/console.h"
#include "platform/core/line.h"
#include "platform/core/wait_set.h"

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
  // Nobody types until the board has waited `waits` times for input; the
  // next typing that waits for nothing comes at the wait after (the pause
  // counts as a typing).
  void Pause(int waits);
  // Once the script is used up nobody types any more, and the board goes
  // on waiting until the run ends (the rules of an idle caller).
  void WaitOut() { waitOut_ = true; }
  // Keys already waiting in the line, or at the keyboard, before the board
  // looks: typed ahead, released by no wait and not counted by CallerAfter.
  void TypeAhead(std::string keys);
  void PressAhead(std::string keys);
  // The caller's line sends slowly: what the board writes stays unsent
  // until the board has waited `waits` times after its last write.
  void SendSlowly(int waits) { sendWaits_ = waits; }

  // Everything the caller's terminal received, and the local screen showed.
  const std::string& Caller() const { return caller_; }
  const std::string& Local() const { return local_; }
  // The last text written to the status line (row 25).
  const std::string& StatusLine() const { return statusLine_; }
  // The status line as the screen shows it: 80 columns of every text
  // written to it, each at its column.
  const std::string& StatusRow() const { return statusRow_; }
  bool Done() const { return typings_.empty(); }
  // What the caller received from the n-th typing (from 0, of every kind)
  // until the next one, or until now for the last.
  std::string CallerAfter(std::size_t typing) const;

  // The board's side.
  void CallerReceives(std::string_view bytes);
  void LocalShows(std::string_view bytes);
  void StatusShows(std::string_view bytes) { statusLine_ = bytes; }
  void StatusShowsAt(int column, std::string_view bytes);
  // A wait of the board for input: releases the next typing that waits for
  // nothing, or throws AtPrompt when the script is used up (or a typing
  // waited in vain).
  void BoardWaits();
  std::deque<char>& FromCaller() { return fromCaller_; }
  std::deque<platform::Key>& FromSysop() { return fromSysop_; }
  bool Carrier() const { return carrier_; }
  bool TakeHotKey();
  bool TransmitterEmpty() const { return unsent_ == 0; }
  // The most the line held unsent at any one time.
  std::size_t MostUnsent() const { return mostUnsent_; }
  // How often the board has waited for input (serviced the line).
  int BoardWaited() const { return boardWaited_; }

 private:
  enum class Who { kCaller, kSysop, kHotKey, kHangUp, kPause };
  struct Typing {
    Who who;
    std::string keys;
    std::string after;
    int waits = 0;  // of a pause
  };
  void Release(const Typing& typing);
  bool ReleaseSeen(bool boardWaits);

  std::deque<Typing> typings_;
  std::vector<std::size_t> released_;  // where the caller's output stood at each release
  std::string caller_, local_, statusLine_;
  std::string statusRow_ = std::string(80, ' ');
  std::size_t callerMark_ = 0, localMark_ = 0;
  std::deque<char> fromCaller_;
  std::deque<platform::Key> fromSysop_;
  bool carrier_ = true;
  bool hotKey_ = false;
  bool waitOut_ = false;
  int waits_ = 0;
  int boardWaited_ = 0;
  int sendWaits_ = 0;        // 0: the line sends at once
  int waitsUntilSent_ = 0;
  std::size_t unsent_ = 0, mostUnsent_ = 0;
};

// The caller's end of the built-in modem, during a call.
class ScriptedLine : public platform::Line {
 public:
  explicit ScriptedLine(std::shared_ptr<CallScript> script) : script_(std::move(script)) {}
  void Write(std::string_view bytes) override { script_->CallerReceives(bytes); }
  std::size_t Available() override { return script_->FromCaller().size(); }
  int ReadByte() override;
  bool CarrierDetect() override { return script_->Carrier(); }
  bool TransmitterEmpty() override { return script_->TransmitterEmpty(); }
  void PrepareWait(platform::WaitSet&) override {}
  void Service(const platform::WaitSet&) override { script_->BoardWaits(); }

 private:
  std::shared_ptr<CallScript> script_;
};

// A scripted line whose caller's bytes also come through a descriptor (a
// pipe standing in for the connection): the board's wait watches it, and
// the line's service takes in what it holds, as a real line does.
class DescriptorLine : public ScriptedLine {
 public:
  DescriptorLine(std::shared_ptr<CallScript> script, int fd)
      : ScriptedLine(script), script_(std::move(script)), fd_(fd) {}
  void PrepareWait(platform::WaitSet& waits) override { waits.Watch(fd_, POLLIN); }
  void Service(const platform::WaitSet& ready) override;

 private:
  std::shared_ptr<CallScript> script_;
  int fd_;
};

// The local screen and keyboard, recording what the sysop saw.
class RecordingConsole : public platform::Console {
 public:
  explicit RecordingConsole(std::shared_ptr<CallScript> script) : script_(std::move(script)) {}
  void Write(std::string_view bytes) override { script_->LocalShows(bytes); }
  void WriteAt(int row, int column, std::string_view bytes) override;
  void Clear() override {}
  void MoveCursor(int, int) override {}
  bool KeyWaiting() override { return !script_->FromSysop().empty(); }
  platform::Key ReadKey() override;
  bool TakeHotKey() override { return script_->TakeHotKey(); }
  int InputDescriptor() override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return false; }

 private:
  std::shared_ptr<CallScript> script_;
};

// A recording console whose keyboard is a descriptor the board's wait watches.
class DescriptorConsole : public RecordingConsole {
 public:
  DescriptorConsole(std::shared_ptr<CallScript> script, int fd) : RecordingConsole(std::move(script)), fd_(fd) {}
  int InputDescriptor() override { return fd_; }

 private:
  int fd_;
};

}  // namespace doubles
