/*
 * Moves bytes and connections between the board, the modem and the transport in rounds:
 * PrepareWait names descriptors and deadlines, the poll fills the WaitSet, and Service acts on
 * that same set. Board bytes enter the modem through Write, caller bytes through ReadCall.
 * CollectModemOutput carries the results to received_ and call_ and carries out a hang-up, so it
 * follows each step that makes the modem speak. A connection is owned in one place at a time,
 * handshakes_, call_ or closing_.
 */
#include "platform/line/modem_line.h"

#include <algorithm>
#include <utility>

#include "platform/core/wait_set.h"
#include "platform/line/connection_closer.h"
#include "platform/line/line_gate.h"
#include "platform/line/refusals.h"

namespace platform {

namespace {

using Millis = std::chrono::milliseconds;

// Input waiting for the board beyond this is left to the connection, whose
// flow control then holds a flooding caller back.
constexpr std::size_t kReceiveLimit = 64 * 1024;
// Bounds the accepts of one Service, so a burst of callers cannot hold up the call; the rest are
// still readable at the next poll.
constexpr int kAcceptsPerWake = 16;
// While the board waits for the socket's queue to empty it looks this often.
constexpr Millis kDrainLook{1};
// The last words to callers when the port closes get this long at most.
constexpr Millis kFarewellLimit{2000};
constexpr int kBusyExitStatus = 1;

}  // namespace

ModemLine::ModemLine(std::unique_ptr<Transport> transport, long portBaud, Limits limits)
    : transport_(std::move(transport)),
      limits_(limits),
      epoch_(TheClock().Now()),
      modem_(portBaud),
      firstByte_(limits.silence) {}

// PortClosed may leave last words and a hang-up in the modem. Collecting them first moves the call
// to closing_, so that FinishClosing can still give it time.
ModemLine::~ModemLine() {
  modem_.PortClosed();
  CollectModemOutput();
  // Half-made connections would have heard BUSY; they are let go.
  for (Handshake& handshake : handshakes_) handshake.connection->Abandon();
  handshakes_.clear();
  FinishClosing(kFarewellLimit);
  ServiceClosingConnections();
}

void ModemLine::Write(std::string_view bytes) {
  // A command is the modem's moment to take up a call that waits: one that
  // arrives while the board has the line off hook hears BUSY then, even if
  // the board waits on nothing before it puts the line on hook again.
  if (!modem_.Online()) {
    WaitSet waits;
    PrepareWait(waits);
    // The zero timeout takes up only what is ready now; the poll itself does not hold up the
    // board.
    TheClock().Poll(waits, Millis(0));
    Service(waits);
  }
  modem_.BoardWrite(bytes);
  CollectModemOutput();
}

// A false answer sets draining_, which keeps the stall watch running with an empty queue, and
// drainAsked_, which shortens the next wait.
bool ModemLine::TransmitterEmpty() {
  if (!call_) return true;
  // Nothing handed on since the socket was last seen empty: still empty.
  if (call_->Queued() == 0 && !draining_ && call_->Delivered() == deliveredWhenEmpty_) return true;
  const std::size_t unsent = call_->Unsent();
  if (unsent == 0) {
    draining_ = false;
    deliveredWhenEmpty_ = call_->Delivered();
    return true;
  }
  // Only a new drain or a changed amount renews the time; asking again about the same amount must
  // not keep a stalled caller alive.
  if (!draining_ || unsent != lastUnsent_) lastProgress_ = TheClock().Now();
  draining_ = true;
  drainAsked_ = true;
  lastUnsent_ = unsent;
  return false;
}

// Either bound is enough to stop. PrepareWait then leaves the listener out, since a waiting caller
// would otherwise end every poll at once.
bool ModemLine::AtCapacity() const {
  return handshakes_.size() >= limits_.handshakes ||
         closing_.size() + ClosingConnections() >= limits_.closing;
}

// Each deadline set here has its check in Service; one without the other would mean a late wake-up
// or a busy loop.
void ModemLine::PrepareWait(WaitSet& waits) {
  // Callers beyond what the line takes on at once wait in the listening queue.
  if (!AtCapacity()) waits.Watch(transport_->ListenDescriptor(), POLLIN);
  if (const auto ring = modem_.NextEvent()) waits.WakeBy(epoch_ + *ring);
  for (Handshake& handshake : handshakes_) {
    handshake.connection->PrepareWait(waits, true);
    waits.WakeBy(handshake.deadline);
  }
  if (call_) {
    call_->PrepareWait(waits, received_.Size() < kReceiveLimit);
    if (watching_) waits.WakeBy(lastProgress_ + limits_.stall);
    if (over_) waits.WakeBy(overSince_ + limits_.stall);
    if (drainAsked_) waits.WakeBy(TheClock().Now() + kDrainLook);
    if (const auto deadline = firstByte_.Deadline()) waits.WakeBy(*deadline);
    // The short wait holds for one round; the board has to ask TransmitterEmpty again to get
    // another.
    drainAsked_ = false;
  }
  for (auto& closing : closing_) closing->PrepareWait(waits, true);
  WatchClosingConnections(waits);
}

void ModemLine::Service(const WaitSet& ready) {
  const Clock::TimePoint now = TheClock().Now();
  // The modem counts from epoch_. It is brought up to date first, so that events already due
  // happen before a new connection asks for the line.
  modem_.AdvanceTo(std::chrono::duration_cast<HayesModem::Millis>(now - epoch_));
  CollectModemOutput();
  if (ready.Readable(transport_->ListenDescriptor())) AcceptConnections();
  AdvanceHandshakes(ready, now);
  if (call_) {
    call_->Service(ready, received_.Size() < kReceiveLimit);
    ReadCall();
    // ReadCall can end in a hang-up that empties call_, hence the second test. Reading comes
    // before the check for kGone so that a departed caller's last bytes can still reach the modem.
    if (call_ && call_->CurrentStage() == Connection::Stage::kGone) DropCall();
  }
  WatchForStall(now);
  WatchForSilence(now);
  for (auto& closing : closing_) closing->Service(ready, true);
  closing_.remove_if([](const std::unique_ptr<Connection>& closing) { return closing->Done(); });
  ServiceClosingConnections();
}

void ModemLine::AcceptConnections() {
  const Clock::TimePoint now = TheClock().Now();
  for (int i = 0; i < kAcceptsPerWake && !AtCapacity(); ++i) {
    std::unique_ptr<Connection> connection = transport_->Accept();
    if (!connection) return;
    if (!Admit(*connection)) {
      connection->Abandon();
      continue;
    }
    if (connection->CurrentStage() == Connection::Stage::kHandshake) {
      handshakes_.push_back({std::move(connection), now + transport_->HandshakeLimit()});
    } else if (connection->CurrentStage() == Connection::Stage::kCall) {
      Answer(std::move(connection));
    }
  }
}

bool ModemLine::Admit(const Connection& connection) const {
  const CallerAddress& address = connection.Address();
  // Refused here, before the modem hears of it: no ring, and the call on the line goes on.
  if (!AdmitConnection(address)) return false;
  if (connection.CurrentStage() == Connection::Stage::kHandshake) {
    // With a limit of 2, the third caller from an address finds two unfinished and is refused.
    const auto unfinished = std::count_if(handshakes_.begin(), handshakes_.end(), [&](const Handshake& handshake) {
      return handshake.connection->Address() == address;
    });
    if (static_cast<std::size_t>(unfinished) >= limits_.handshakesPerAddress) {
      ReportRefusal(address, "too many unfinished handshakes from this address (" +
                                 std::to_string(limits_.handshakesPerAddress) + ")");
      return false;
    }
  }
  return true;
}

void ModemLine::AdvanceHandshakes(const WaitSet& ready, Clock::TimePoint now) {
  for (std::size_t i = 0; i < handshakes_.size();) {
    Connection& connection = *handshakes_[i].connection;
    connection.Service(ready, true);
    const Connection::Stage stage = connection.CurrentStage();
    // A handshake accepted at 0 ms with a 10000 ms limit stays at 9999 and goes at 10000, unless
    // it has just become a call.
    if (stage == Connection::Stage::kHandshake && now < handshakes_[i].deadline) {
      ++i;
      continue;
    }
    std::unique_ptr<Connection> finished = std::move(handshakes_[i].connection);
    // Erasing moves the next handshake to index i, so i stays as it is.
    handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
    if (stage == Connection::Stage::kCall) {
      Answer(std::move(finished));
    } else {
      finished->Abandon();
    }
  }
}

void ModemLine::Answer(std::unique_ptr<Connection> connection) {
  if (modem_.IncomingConnection() == HayesModem::Verdict::kBusy) {
    Close(std::move(connection), std::string(HayesModem::kBusyText), kBusyExitStatus);
    return;
  }
  call_ = std::move(connection);
  callTranslation_ = call_->ChosenTranslation();
  firstByte_.Begin();
  call_->BeginCall();
  watching_ = false;
  draining_ = false;
  drainAsked_ = false;
  over_ = false;
  // The counter may already stand above zero, so the call's baselines start from its present
  // value.
  lastDelivered_ = call_->Delivered();
  deliveredWhenEmpty_ = lastDelivered_;
  CollectModemOutput();
}

void ModemLine::ReadCall() {
  char buffer[4096];
  // The limit is tested before each read: with 65535 bytes waiting, another read of up to 4096 is
  // still made.
  while (call_ && received_.Size() < kReceiveLimit) {
    const std::size_t got = call_->Read(buffer, sizeof buffer);
    if (got == 0) break;
    const std::string_view bytes(buffer, got);
    // While output is held back, these bytes only prompt what Heard returns; they do not go on to
    // the modem.
    if (firstByte_.Holding()) {
      call_->Write(firstByte_.Heard());
      continue;
    }
    if (Translating()) {
      modem_.CallerData(CallTranslation()->FromCaller(bytes));
    } else {
      modem_.CallerData(bytes);
    }
    CollectModemOutput();
  }
}

void ModemLine::WatchForStall(Clock::TimePoint now) {
  if (!call_) return;
  if (WatchOverLimit(now)) return;
  const bool waiting = call_->Queued() > 0 || draining_;
  if (!waiting) {
    watching_ = false;
    return;
  }
  const unsigned long long delivered = call_->Delivered();
  if (!watching_ || delivered != lastDelivered_) {
    watching_ = true;
    lastDelivered_ = delivered;
    lastProgress_ = now;
    return;
  }
  if (now - lastProgress_ < limits_.stall) return;
  // The board may have stopped asking while the socket's queue drained.
  if (call_->Queued() == 0) {
    // With the queue empty, Delivered no longer shows progress, so a change in the socket's unsent
    // bytes counts instead and starts a new stall period.
    const std::size_t unsent = call_->Unsent();
    if (unsent == 0 || unsent != lastUnsent_) {
      draining_ = unsent != 0;
      lastUnsent_ = unsent;
      lastProgress_ = now;
      return;
    }
  }
  call_->Abandon();
  DropCall();
}

// True when the call was dropped.
bool ModemLine::WatchOverLimit(Clock::TimePoint now) {
  if (call_->Queued() <= kCallerQueueLimit) {
    over_ = false;
    return false;
  }
  const unsigned long long delivered = call_->Delivered();
  // Progress is judged once per stall period. A caller taking a fiftieth of the limit each second
  // takes about 1.2 limits in 60 seconds and stays; one below a full limit is dropped.
  if (!over_ || now - overSince_ >= limits_.stall) {
    if (over_ && delivered - deliveredWhenOver_ < kCallerQueueLimit) {
      call_->Abandon();
      DropCall();
      return true;
    }
    over_ = true;
    overSince_ = now;
    deliveredWhenOver_ = delivered;
  }
  return false;
}

void ModemLine::WatchForSilence(Clock::TimePoint now) {
  if (!call_) return;
  // The wait hears of the connection only once the modem is online, not while it still rings.
  if (modem_.Online()) firstByte_.Connected(now);
  if (!firstByte_.GivenUp(now)) return;
  call_->Abandon();
  DropCall();
}

// For a call already lost. call_ is emptied before collecting, so output meant for the caller is
// discarded while the board still gets the modem's report.
void ModemLine::DropCall() {
  modem_.CallerClosed();
  call_.reset();
  callTranslation_.reset();
  watching_ = false;
  draining_ = false;
  over_ = false;
  CollectModemOutput();
}

void ModemLine::CollectModemOutput() {
  received_.Append(modem_.TakeForBoard());
  // Taken even without a call, so that old output cannot reach the next caller.
  const std::string forCaller = modem_.TakeForCaller();
  if (!forCaller.empty() && call_) {
    std::string bytes = Translating() ? CallTranslation()->ToCaller(forCaller) : forCaller;
    if (firstByte_.Holding()) {
      firstByte_.Hold(bytes);
    } else {
      call_->Write(bytes);
    }
  }
  // Comes after the write above, so the last words go out before the close begins. The request is
  // taken even when no call is left, and callers must test call_ again afterwards.
  if (modem_.TakeHangUp() && call_) {
    callTranslation_.reset();
    watching_ = false;
    draining_ = false;
    Close(std::move(call_), "", 0);
  }
}

void ModemLine::Close(std::unique_ptr<Connection> connection, std::string lastWords, int exitStatus) {
  connection->BeginClose(std::move(lastWords), exitStatus);
  // A connection that is done at once is destroyed here and takes no place in closing_.
  if (!connection->Done()) closing_.push_back(std::move(connection));
}

void ModemLine::FinishClosing(std::chrono::milliseconds limit) {
  Clock& clock = TheClock();
  const Clock::TimePoint end = clock.Now() + limit;
  closing_.remove_if([](const std::unique_ptr<Connection>& closing) { return closing->Done(); });
  while (!closing_.empty() && clock.Now() < end) {
    WaitSet waits;
    for (auto& closing : closing_) closing->PrepareWait(waits, true);
    // Short polls let Done and the time limit be looked at again even when no descriptor stirs.
    clock.Poll(waits, Millis(10));
    for (auto& closing : closing_) closing->Service(waits, true);
    closing_.remove_if([](const std::unique_ptr<Connection>& closing) { return closing->Done(); });
  }
  closing_.clear();
}

}  // namespace platform
