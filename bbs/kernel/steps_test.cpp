#include "bbs/kernel/session_state.h"
#include "bbs/kernel/steps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bbs/kernel/failures.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "platform/core/files.h"
#include "platform/core/wait_set.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

// Each step notes its name; Finish ends the run as the sysop's exit does.
std::string trace;

Step Finish() {
  trace += "finish;";
  EndRun(RunEnd::kExit);
}
Step Never() {
  trace += "never;";
  return Next(Finish);
}
Step Inner() {
  trace += "inner;";
  return Return(Finish);
}
Step AfterInner() {
  trace += "after-inner;";
  return Return(Finish);
}
Step Middle() {
  trace += "middle;";
  return Call(Inner, AfterInner);
}
Step AfterMiddle() {
  trace += "after-middle;";
  return Return(Finish);
}
Step Outer() {
  trace += "outer;";
  return Call(Middle, AfterMiddle);
}
Step JumpsAway() {
  trace += "jumps;";
  JumpTo(Inner);
}
Step CallsAJump() { return Call(JumpsAway, Never); }
Step ReturnPoint() {
  trace += "return-point;";
  EndOpenCalls();
  return Next(Inner);
}
Step CallsTheReturnPoint() { return Call(ReturnPoint, Never); }
Step HotKeyStep() {
  trace += "hot-key;";
  return Return(Finish);
}

struct FlowCase {
  const char* name;
  StepRoutine first;
  const char* trace;
};

void PrintTo(const FlowCase& flow, std::ostream* out) { *out << flow.name; }

class StepFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(StepFlow, GoesOnWhereTheCallsSay) {
  trace.clear();
  EXPECT_EQ(RunStepsToEnd(GetParam().first), RunEnd::kExit);
  EXPECT_EQ(trace, GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StepFlow,
    ::testing::Values(
        // The innermost call returns first; a return with no call open goes
        // on with the step it names.
        FlowCase{"Nested", Outer, "outer;middle;inner;after-inner;after-middle;finish;"},
        FlowCase{"NoCallOpen", Inner, "inner;finish;"},
        // A jump and a return point leave every open call for good.
        FlowCase{"JumpDropsCalls", CallsAJump, "jumps;inner;finish;"},
        FlowCase{"ReturnPointDropsCalls", CallsTheReturnPoint, "return-point;inner;finish;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepFlow, TheHotKeyLeavesWhateverRunsBetweenTwoSteps) {
  doubles::BoardSession session;
  RegisterHotKey(HotKeyStep);
  session.script().PressHotKey();
  trace.clear();
  // The key is taken between two steps: the open call is dropped, so the
  // hot key's return ends at Finish.
  auto first = []() -> Step {
    trace += "first;";
    // Lets the script release the key, as a wait of the board would.
    COMPORT->Service(platform::WaitSet{});
    return Call(Never, Never);
  };
  EXPECT_EQ(session.Run(first).end, RunEnd::kExit);
  EXPECT_EQ(trace, "first;hot-key;finish;");
}

// A step that fails with `code` as often as it runs.
int failingCode = 0;
int runs = 0;
Step Failing() {
  ++runs;
  throw platform::FileError(failingCode, "test failure");
}

struct PolicyCase {
  int code;
  int runs;  // how often the step ran before the restart
  bool diskFullMessage;
};

class FailurePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(FailurePolicy, RepeatsOrRestartsByTheCode) {
  doubles::BoardSession session;
  failingCode = GetParam().code;
  runs = 0;
  EXPECT_EQ(session.Run(Failing).end, RunEnd::kRestart);
  EXPECT_EQ(runs, GetParam().runs);
  EXPECT_EQ(CALL.ERRNUM, GetParam().code);
  const bool told = session.script().Caller().find("Sorry, out of Disk Space for Uploads !\a") !=
                    std::string::npos;
  EXPECT_EQ(told, GetParam().diskFullMessage);
}

INSTANTIATE_TEST_SUITE_P(Codes, FailurePolicy,
                         ::testing::Values(PolicyCase{kDeviceIoError, 1 + kStepRepeats, false},
                                           PolicyCase{kInputPastEnd, 1 + kStepRepeats, false},
                                           PolicyCase{kDiskFull, 1, true},
                                           PolicyCase{kIllegalFunctionCall, 1, false}));

}  // namespace
}  // namespace bbs
