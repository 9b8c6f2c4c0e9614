/*
 * Drives HayesModem directly, with no port or socket: each test writes bytes as the board, plays
 * the caller, moves the clock by hand and compares the gathered output byte for byte. StartedModem
 * brings a modem to the state the board leaves it in and drops the answers so far. Taking output
 * empties it, so each check sees just what came since the last take, and a bare take discards
 * output a test does not care about.
 */
#include "platform/line/hayes_modem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace platform {
namespace {

using Millis = HayesModem::Millis;
using Verdict = HayesModem::Verdict;

// S0=1 means answer after one ring, V0 gives numeric results and &C1 makes carrier detect follow
// the call. There is no E0, so echo stays on and later commands show up in the board's bytes.
constexpr const char* kSuggestedInit = "ATH0M1V0&C1&D2S0=1S2=128\r";

// The modem as the board starts it: reset, off hook, then the sysop's init;
// the answers to these are dropped, as the board drops them.
class StartedModem {
 public:
  explicit StartedModem(long baud = 2400, const char* init = kSuggestedInit) : modem(baud) {
    modem.BoardWrite("ATZ\r");
    modem.BoardWrite("ATH1\r");
    // With a null init the modem stays off hook after ATH1, so it answers busy to callers.
    if (init != nullptr) modem.BoardWrite(init);
    modem.TakeForBoard();
  }
  // `ms` is an absolute time since the modem's start, not a step; an earlier value would leave the
  // modem's clock where it is.
  void At(int ms) { modem.AdvanceTo(Millis(ms)); }
  std::string Board() { return modem.TakeForBoard(); }
  std::string Caller() { return modem.TakeForCaller(); }

  HayesModem modem;
};

// One port speed and init string with the exact bytes expected for the ring and for the connect
// result.
struct ConnectCase {
  long baud;
  const char* init;
  const char* ring;
  const char* connect;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter, for
// example "2400-numeric"; any init containing V0 counts as numeric.
void PrintTo(const ConnectCase& c, std::ostream* out) {
  *out << c.baud << (std::string_view(c.init).find("V0") != std::string_view::npos ? "-numeric" : "-words");
}

class ModemAnswers : public ::testing::TestWithParam<ConnectCase> {};

// The call arrives at 5000, so the first ring falls due at once and the next event at 6000. By
// then one ring has been counted, which meets S0=1, so the modem connects instead of ringing
// again.
TEST_P(ModemAnswers, RingsOnceThenReportsTheConnectForThePortSpeed) {
  const ConnectCase& c = GetParam();
  StartedModem m(c.baud, c.init);
  m.At(5000);
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  EXPECT_EQ(m.Board(), c.ring);  // the first ring at once
  EXPECT_FALSE(m.modem.CarrierDetect());
  m.At(5999);
  EXPECT_EQ(m.Board(), "");
  m.At(6000);
  EXPECT_EQ(m.Board(), c.connect);
  EXPECT_TRUE(m.modem.Online());
  EXPECT_TRUE(m.modem.CarrierDetect());
  m.At(9000);
  EXPECT_EQ(m.Board(), "");  // no more rings once answered
}

INSTANTIATE_TEST_SUITE_P(
    ResultCodes, ModemAnswers,
    ::testing::Values(ConnectCase{2400, kSuggestedInit, "2\r", "10\r"},
                      ConnectCase{1200, kSuggestedInit, "2\r", "5\r"},
                      ConnectCase{300, kSuggestedInit, "2\r", "1\r"},
                      ConnectCase{4800, kSuggestedInit, "2\r", "11\r"},
                      ConnectCase{9600, kSuggestedInit, "2\r", "12\r"},
                      // Word results (V1, the default after ATZ).
                      ConnectCase{2400, "ATH0S0=1\r", "\r\nRING\r\n", "\r\nCONNECT 2400\r\n"},
                      ConnectCase{1200, "ATH0S0=1\r", "\r\nRING\r\n", "\r\nCONNECT 1200\r\n"},
                      ConnectCase{300, "ATH0S0=1\r", "\r\nRING\r\n", "\r\nCONNECT\r\n"}));

// Echo includes the carriage return, which is why "ATZ\r" is followed by another "\r" from the
// word result. Settings change before the result is reported: ATE0V0 is still echoed but already
// answered with "0", and the later ATZ is not echoed yet answered in words.
TEST(HayesModem, CommandsAreEchoedAndAnsweredWithinTheWrite) {
  HayesModem modem(2400);
  modem.BoardWrite("ATZ\rATH1\r");
  EXPECT_EQ(modem.TakeForBoard(), "ATZ\r\r\nOK\r\nATH1\r\r\nOK\r\n");
  modem.BoardWrite("ATE0V0\r");
  EXPECT_EQ(modem.TakeForBoard(), "ATE0V0\r0\r");
  modem.BoardWrite("ATM1\r");
  EXPECT_EQ(modem.TakeForBoard(), "0\r");
  modem.BoardWrite("ATZ\r");  // back to echo and word results
  EXPECT_EQ(modem.TakeForBoard(), "\r\nOK\r\n");
  modem.BoardWrite("at\r");
  EXPECT_EQ(modem.TakeForBoard(), "at\r\r\nOK\r\n");
}

// The register query prints three digits and a line end before the line's own result. ATQ1
// silences even its own OK, since the flag is set before the report.
TEST(HayesModem, ResultsForOddCommandLines) {
  struct Case {
    const char* line;
    const char* result;
  } cases[] = {
      {"ATX4L2B0&K3\\N3&W\r", "0\r"},  // unknown commands are accepted
      {"ATS0=2S0?\r", "002\r\n0\r"},
      {"ATS0=300\r", "4\r"},           // register values stop at 255
      {"ATH2\r", "4\r"},
      {"ATDT5551234\r", "3\r"},        // no telephone line to dial on
      {"ATA\r", "3\r"},                // nothing ringing to answer
      {"HELLO THERE\r", ""},           // not a command line
      {"ATQ1\r", ""},                  // quiet: no results
      {"ATXY\x08\x08\r", "0\r"},       // backspace edits the line
      {"AT\x08\x08XYZ\r", ""},         // ... down to no "AT" at all
  };
  // A fresh modem for each case keeps settings such as Q1 or S0 from leaking into the next.
  for (const Case& c : cases) {
    StartedModem m(2400, "ATE0V0\r");
    m.modem.BoardWrite(c.line);
    EXPECT_EQ(m.Board(), c.result) << c.line;
  }
}

// The line has 302 characters: 255 are kept and the other 47 just mark it as overflowed. The
// carriage return reports one error and clears the mark, so the next AT works.
TEST(HayesModem, OverlongCommandLineIsRefused) {
  StartedModem m(2400, "ATE0V0\r");
  m.modem.BoardWrite("AT" + std::string(300, 'M') + "\r");
  EXPECT_EQ(m.Board(), "4\r");
  m.modem.BoardWrite("AT\r");
  EXPECT_EQ(m.Board(), "0\r");
}

// A refused connection leaves no call behind, so passing time rings nothing. The H0 in the init
// then puts the modem on hook and the next caller rings.
TEST(HayesModem, OffHookLineIsBusyAndRingsNobody) {
  StartedModem m(2400, nullptr);  // ATZ, ATH1 only: the board is loading
  EXPECT_EQ(m.modem.IncomingConnection(), Verdict::kBusy);
  m.At(10000);
  EXPECT_EQ(m.Board(), "");
  EXPECT_FALSE(m.modem.HasConnection());
  m.modem.BoardWrite(kSuggestedInit);
  m.Board();
  EXPECT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
}

// The hang-up flag concerns the connection the modem holds; for a refused one the busy verdict is
// the only sign, and the call in progress keeps its state.
TEST(HayesModem, FurtherConnectionsAreBusyWhileOneRingsOrIsUp) {
  StartedModem m;
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  EXPECT_EQ(m.modem.IncomingConnection(), Verdict::kBusy);
  m.At(1000);
  ASSERT_TRUE(m.modem.Online());
  EXPECT_EQ(m.modem.IncomingConnection(), Verdict::kBusy);
  EXPECT_TRUE(m.modem.Online());
  EXPECT_EQ(m.Board(), "2\r10\r");
  EXPECT_FALSE(m.modem.TakeHangUp());  // the call itself is untouched
}

// S0=3 keeps the call ringing while ATH1 arrives. The board then sees the first ring, the echo and
// the OK, and no further ring by 5000 because the call is gone.
TEST(HayesModem, GoingOffHookRefusesTheRingingCaller) {
  StartedModem m(2400, "ATH0V0S0=3\r");
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.modem.BoardWrite("ATH1\r");
  EXPECT_EQ(m.Caller(), HayesModem::kBusyText);
  EXPECT_TRUE(m.modem.TakeHangUp());
  EXPECT_FALSE(m.modem.HasConnection());
  m.At(5000);
  EXPECT_EQ(m.Board(), "2\rATH1\r0\r");
}

// One jump to 3500 delivers all rings that fell due, at 0, 1000, 2000 and 3000. ATA is answered by
// the connect result alone, with no OK before it.
TEST(HayesModem, WithoutAutoAnswerItRingsEverySecondUntilAta) {
  StartedModem m(1200, "ATH0E0V0S0=0\r");
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.At(3500);
  EXPECT_EQ(m.Board(), "2\r2\r2\r2\r");
  EXPECT_FALSE(m.modem.Online());
  m.modem.BoardWrite("ATA\r");
  EXPECT_EQ(m.Board(), "5\r");
  EXPECT_TRUE(m.modem.Online());
}

// Three rings have sounded by 2100 when S0 becomes 2. The command itself does not answer; at 3000
// the count of 3 is past 2, so the modem connects in place of a fourth ring.
TEST(HayesModem, AutoAnswerSetWhileRingingAnswersAtTheNextRing) {
  StartedModem m(2400, "ATH0E0V0S0=0\r");
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.At(2100);
  m.modem.BoardWrite("ATS0=2\r");
  m.At(3000);
  EXPECT_EQ(m.Board(), "2\r2\r2\r0\r10\r");
}

TEST(HayesModem, DataPassesUnchangedOnlyDuringTheCall) {
  StartedModem m;
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.modem.CallerData("early\r");  // before the connect: dropped
  m.At(1000);
  m.Board();
  // The explicit length keeps the zero byte, at which a plain string literal would end.
  m.modem.CallerData(std::string("k\0\xff\r", 4));
  EXPECT_EQ(m.Board(), std::string("k\0\xff\r", 4));
  // No escape: even a command line is data for the caller now.
  m.modem.BoardWrite("ATH0\r+++\xff");
  EXPECT_EQ(m.Caller(), "ATH0\r+++\xff");
  EXPECT_EQ(m.Board(), "");
  EXPECT_TRUE(m.modem.Online());
}

// Losing an established call reports NO CARRIER, returns the modem to command mode and leaves it
// on hook, so a new caller can ring straight away.
TEST(HayesModem, CallerHangingUpDropsCarrierAndReportsNoCarrier) {
  StartedModem m;
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.At(1000);
  m.Board();
  m.modem.CallerClosed();
  EXPECT_FALSE(m.modem.CarrierDetect());
  EXPECT_EQ(m.Board(), "3\r");
  // Back in command mode: the board's bytes are commands (echo still on).
  m.modem.BoardWrite("AT\r");
  EXPECT_EQ(m.Board(), "AT\r0\r");
  EXPECT_EQ(m.Caller(), "");
  EXPECT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
}

// S0=4 leaves the call unanswered: it rings at 0 and 1000, and the close at 1500 cancels the rest
// without a "3".
TEST(HayesModem, CallerGivingUpWhileItRingsLeavesNoResult) {
  StartedModem m(2400, "ATH0E0V0S0=4\r");
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.At(1500);
  m.modem.CallerClosed();
  m.At(10000);
  EXPECT_EQ(m.Board(), "2\r2\r");
  EXPECT_FALSE(m.modem.HasConnection());
}

// The hang-up text is added behind data still waiting for the caller, so the board's last words
// arrive first.
TEST(HayesModem, ClosingThePortHangsUp) {
  StartedModem m;
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.At(1000);
  m.modem.BoardWrite("Please call again !\r");
  m.modem.PortClosed();
  EXPECT_EQ(m.Caller(), std::string("Please call again !\r") + std::string(HayesModem::kHangUpText));
  EXPECT_TRUE(m.modem.TakeHangUp());
  EXPECT_FALSE(m.modem.CarrierDetect());
  EXPECT_FALSE(m.modem.HasConnection());
}

// A caller who was never connected gets the busy text, not NO CARRIER.
TEST(HayesModem, ClosingThePortWhileItRingsTurnsTheCallerAway) {
  StartedModem m(2400, "ATH0S0=5\r");
  ASSERT_EQ(m.modem.IncomingConnection(), Verdict::kRing);
  m.modem.PortClosed();
  EXPECT_EQ(m.Caller(), HayesModem::kBusyText);
  EXPECT_TRUE(m.modem.TakeHangUp());
}

// With &C0 the line reads as on even without a call; &C1 takes effect at once, and with nobody
// connected it drops.
TEST(HayesModem, CarrierDetectFollowsTheCarrierOnlyWithAmpersandC1) {
  StartedModem m(2400, "ATV0&C0S0=1\r");
  EXPECT_TRUE(m.modem.CarrierDetect());
  m.modem.BoardWrite("AT&C1\r");
  EXPECT_FALSE(m.modem.CarrierDetect());
}

}  // namespace
}  // namespace platform
