#include "platform/programs/external_program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/line.h"
#include "platform/core/line_target.h"
#include "platform/core/main_loop.h"
#include "platform/core/unique_fd.h"
#include "platform/line/modem_line.h"
#include "platform/line/serial_line.h"
#include "platform/programs/child_process.h"
#include "platform/programs/pty_relay.h"
#include "tests/doubles/free_port.h"
#include "tests/doubles/scripted_call.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A call as the relay sees it: the caller's bytes come as the script
// types them, what the program writes is collected; nobody types more.
struct Call {
  Call() { script->WaitOut(); }
  std::shared_ptr<doubles::CallScript> script = std::make_shared<doubles::CallScript>();
  doubles::ScriptedLine line{script};
};

// Whether a process has ended (within a second): no longer there, or a
// zombie waiting for a parent that is not the test.
bool Gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    if (!(stat >> number >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ExternalProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvo-programs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "bin");
    fs::create_directory(root_ / "other");
    fs::create_directory(root_ / "work");
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    savedDirectory_ = fs::current_path();
    UsePath((root_ / "bin").string() + ":" + (root_ / "other").string() + ":/usr/bin:/bin");
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    fs::current_path(savedDirectory_);
    ::setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(root_);
  }
  void UsePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }
  std::string Script(const std::string& relative, const std::string& body, bool executable = true) {
    const fs::path path = root_ / relative;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
    return path.string();
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string At(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
  std::string savedPath_;
  fs::path savedDirectory_;
};

TEST(CommandWords, SplitOnSpacesAlone) {
  EXPECT_EQ(CommandWords("DSZ ha on  rc -y C:\\UL\\X "),
            (std::vector<std::string>{"DSZ", "ha", "on", "rc", "-y", "C:\\UL\\X"}));
  EXPECT_EQ(CommandWords("  DOOR1  "), (std::vector<std::string>{"DOOR1"}));
  EXPECT_EQ(CommandWords("a\t'b c'\"d\""), (std::vector<std::string>{"a\t'b", "c'\"d\""}));
  EXPECT_TRUE(CommandWords("   ").empty());
}

TEST_F(ExternalProgramTest, ProgramsAreFoundAlongThePathIgnoringCase) {
  Script("other/DSZ", "");
  EXPECT_EQ(FindProgram("dsz", true), At("other/DSZ"));
  EXPECT_EQ(FindProgram("DSZ", true), At("other/DSZ"));
  // An earlier directory wins; a file that cannot run does not count.
  Script("bin/Dsz", "", /*executable=*/false);
  EXPECT_EQ(FindProgram("DSZ", true), At("other/DSZ"));
  Script("bin/dsz", "");
  EXPECT_EQ(FindProgram("DSZ", true), At("bin/dsz"));
  // The exact name before one that differs in case.
  Script("bin/DSZ", "");
  EXPECT_EQ(FindProgram("DSZ", true), At("bin/DSZ"));
  EXPECT_EQ(FindProgram("NOSUCH", true), std::nullopt);
  // A word with a path never names a program.
  EXPECT_EQ(FindProgram(At("bin/DSZ"), true), std::nullopt);
  EXPECT_EQ(FindProgram("../bin/DSZ", true), std::nullopt);
}

TEST_F(ExternalProgramTest, TheCurrentDirectoryComesLastAndOnlyWhenAllowed) {
  Script("work/door1", "");
  EXPECT_EQ(FindProgram("DOOR1", true), "./door1");
  EXPECT_EQ(FindProgram("DOOR1", false), std::nullopt);
  // A relative entry of the path is the current directory too.
  UsePath(".:" + At("bin"));
  EXPECT_EQ(FindProgram("DOOR1", false), std::nullopt);
  Script("bin/DOOR1", "");
  EXPECT_EQ(FindProgram("DOOR1", false), At("bin/DOOR1"));
  // The path comes before the current directory.
  UsePath(At("bin"));
  EXPECT_EQ(FindProgram("DOOR1", true), At("bin/DOOR1"));
}

TEST_F(ExternalProgramTest, TheWordsReachTheProgramAsTypedAndNoShellRuns) {
  Script("bin/DSZ", "for word in \"$@\"; do printf '%s\\n' \"$word\"; done > " + At("argv") +
                        "\npwd > " + At("cwd") + "\n");
  Call call;
  const std::string words =
      "sz /dl\\$(touch OWNED) `touch OWNED2` ;touch OWNED3 &&x |cat >OUT $HOME *";
  EXPECT_EQ(RunOnLine("dsz " + words, call.line), ProgramEnd::kEnded);
  std::string expected;
  for (const std::string& word : CommandWords(words)) expected += word + "\n";
  EXPECT_EQ(Read("argv"), expected);
  EXPECT_EQ(Read("cwd"), At("work") + "\n");
  for (const char* name : {"OWNED", "OWNED2", "OWNED3", "OUT", "work/OWNED", "work/OUT"}) {
    EXPECT_FALSE(fs::exists(root_ / name)) << name;
  }
}

TEST_F(ExternalProgramTest, AMissingProgramRunsNothing) {
  Call call;
  EXPECT_EQ(RunOnLine("DSZ sz X", call.line), ProgramEnd::kNotFound);
  EXPECT_EQ(RunOnLine("", call.line), ProgramEnd::kNotFound);
  EXPECT_EQ(RunOnConsole("DROPDOS", true, nullptr), ProgramEnd::kNotFound);
  EXPECT_TRUE(call.script->Caller().empty());
}

TEST_F(ExternalProgramTest, TheRelayCarriesEveryByteBothWaysOnARawTerminal) {
  // Every byte value, with the ones a cooked terminal would act on
  // (interrupt, end of file, flow control, line ends) among them.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += std::string("\x03\x04\x11\x13\r\n\r\0\xff\xff", 10);
  Script("bin/ECHOER", "test -t 0 && test -t 1 || exit 1\nhead -c " +
                           std::to_string(bytes.size()) + "\n");
  Call call;
  call.script->TypeAhead(bytes);
  EXPECT_EQ(RunOnLine("ECHOER", call.line), ProgramEnd::kEnded);
  EXPECT_EQ(call.script->Caller(), bytes);
}

// Its own session with the terminal as controlling terminal: /dev/tty
// opens, and a hang-up of the terminal reaches the program.
TEST_F(ExternalProgramTest, TheProgramLeadsASessionOnItsTerminal) {
  Script("bin/DOOR1", "test \"$(ps -o sid= -p $$)\" -eq $$ || exit 1\n"
                      "true </dev/tty || exit 1\nprintf mine\n");
  Call call;
  EXPECT_EQ(RunOnLine("DOOR1", call.line), ProgramEnd::kEnded);
  EXPECT_EQ(call.script->Caller(), "mine");
}

TEST_F(ExternalProgramTest, TheLineNeverHoldsMoreThanTheWindowUnsent) {
  constexpr std::size_t kOutput = 3 * PtyRelay::kWindow;
  Script("bin/TALKER", "head -c " + std::to_string(kOutput) + " /dev/zero\n");
  Call call;
  // Each write keeps the line busy for a good many wake-ups of the relay.
  call.script->SendSlowly(20);
  EXPECT_EQ(RunOnLine("TALKER", call.line), ProgramEnd::kEnded);
  EXPECT_EQ(call.script->Caller(), std::string(kOutput, '\0'));
  EXPECT_GE(call.script->MostUnsent(), PtyRelay::kWindow);
  EXPECT_LE(call.script->MostUnsent(), PtyRelay::kWindow + PtyRelay::kChunk);
}

TEST_F(ExternalProgramTest, TheRelayNeverWaitsWhileTheLineHoldsTheCallersBytes) {
  {
    Call quiet;
    RawPty pty = OpenRawPty();
    PtyRelay relay(quiet.line, pty.master.Get());
    relay.Pump();
    WaitSet waits;
    EXPECT_GT(relay.PrepareWait(waits).count(), 0) << "an idle relay sleeps";
  }
  // More than one chunk came in at once: the program took part of the
  // first, and the rest waits in the line, where no descriptor shows it.
  Call call;
  call.script->TypeAhead(std::string(PtyRelay::kChunk + 30000, 'z'));
  RawPty pty = OpenRawPty();
  PtyRelay relay(call.line, pty.master.Get());
  relay.Pump();
  ASSERT_GT(call.line.Available(), 0u);
  WaitSet waits;
  EXPECT_EQ(relay.PrepareWait(waits).count(), 0);
}

TEST_F(ExternalProgramTest, ALostCarrierHangsTheProgramUp) {
  Script("bin/DOOR1", "echo $$ > " + At("pid") + "\nsleep 60 &\necho $! >> " + At("pid") +
                          "\necho running\nwait\n");
  Call call;
  call.script->HangUp("running");
  const auto start = Clock::now();
  EXPECT_EQ(RunOnLine("DOOR1", call.line), ProgramEnd::kCarrierLost);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  // The program and what it started are gone with the call.
  std::ifstream pids(At("pid"));
  int pid = 0;
  int count = 0;
  while (pids >> pid) {
    ++count;
    EXPECT_TRUE(Gone(pid)) << pid;
  }
  EXPECT_EQ(count, 2);
}

TEST_F(ExternalProgramTest, TheConsoleProgramOfAHeadlessBoardReadsNothing) {
  Script("bin/DROPDOS", "readlink /proc/self/fd/0 > " + At("stdin") + "\ncat >> " +
                            At("stdin") + "\n");
  Call call;
  EXPECT_EQ(RunOnConsole("DROPDOS", /*headless=*/true, &call.line), ProgramEnd::kEnded);
  EXPECT_EQ(Read("stdin"), "/dev/null\n");
  EXPECT_TRUE(call.script->Caller().empty());
}

TEST_F(ExternalProgramTest, ASerialLineGivesTheProgramTheDeviceItself) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  UniqueFd modem(master);
  UniqueFd keepOpen(slave);
  PortSettings settings;
  settings.port = "COM1:";
  settings.baud = 2400;
  SerialLine line(name, settings);
  Script("bin/DSZ", "readlink /proc/self/fd/0 > " + At("device") + "\nhead -c 3 > " + At("heard") +
                        "\ntrue </dev/tty && printf 'sent' || printf 'lost'\n");
  ASSERT_EQ(write(modem.Get(), "abc", 3), 3);
  EXPECT_EQ(RunOnLine("DSZ", line), ProgramEnd::kEnded);
  EXPECT_EQ(Read("device"), std::string(name) + "\n");
  EXPECT_EQ(Read("heard"), "abc");
  char buffer[16] = {};
  EXPECT_EQ(read(modem.Get(), buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "sent");
}

TEST_F(ExternalProgramTest, AChildStillRunningIsEndedWithItsOwner) {
  {
    ChildProcess child("/bin/sh", {"sh", "-c", "echo $$ > " + At("pid") + "; exec sleep 60"}, {},
                       /*ownSession=*/true);
    for (int i = 0; i < 200 && Read("pid").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(child.Running());
  }
  EXPECT_TRUE(Gone(std::stoi(Read("pid"))));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The relay over a real modem line: the program's output reaches the
// caller's socket in full, and the caller's bytes reach the program.
TEST_F(ExternalProgramTest, TheRelayRunsOverTheBuiltInModem) {
  const int port = doubles::FreeLoopbackPort();
  LineTarget target{LineTarget::Kind::kRaw, "127.0.0.1", port, ""};
  ModemLine line(OpenTransport(target, 0), 2400);
  line.Write("ATZ\rATH0V0S0=1\r");
  UniqueFd caller(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ASSERT_EQ(connect(caller.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (int i = 0; i < 500 && !line.CarrierDetect(); ++i) {
    line.ReadAvailable(100);
    WaitOnePoll(&line, nullptr, 10);
  }
  line.ReadAvailable(100);
  ASSERT_TRUE(line.CarrierDetect());
  constexpr std::size_t kOutput = 3 * PtyRelay::kWindow;
  Script("bin/TALKER", "head -c 3 > " + At("heard") + "\nhead -c " + std::to_string(kOutput) + " /dev/zero\n");
  std::thread reader([&] {
    send(caller.Get(), "abc", 3, 0);
    std::size_t got = 0;
    char buffer[65536];
    while (got < kOutput) {
      const ssize_t n = recv(caller.Get(), buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    EXPECT_GE(got, kOutput);
  });
  EXPECT_EQ(RunOnLine("TALKER", line), ProgramEnd::kEnded);
  WaitForTransmitter(line);
  reader.join();
  EXPECT_EQ(Read("heard"), "abc");
}

}  // namespace
}  // namespace platform
