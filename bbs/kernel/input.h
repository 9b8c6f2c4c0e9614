// Everything the caller answers, from the serial port and the console
// keyboard at once, with the session's inactivity rules.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/core/key.h"

namespace bbs {

inline constexpr int kLinePollLimit = 6000;
inline constexpr int kWarningsBeforeLogoff = 3;
inline constexpr int kOneKeyWarningPolls = 15000;
inline constexpr int kOneKeyLogoffPolls = 20000;
inline constexpr std::size_t kLineLength = 74;

// What a typed line may hold. An answer takes printable characters only;
// a message line (and a chat line) keeps colour sequences too. Other bytes
// are dropped as they are typed, without echo.
enum class TextKind { kAnswer, kMessageLine };

// Prompts with MSG and reads a line into REPLY (case as typed).
void LineInput(TextKind kind = TextKind::kAnswer);
// LineInput, then UpperReply.
void LineInputUpper();
// Prompts with MSG and reads one key into REPLY, upper-cased; Enter gives "".
void GetOneKeyReply();
void UpperReply();

// Shorthands: set MSG to the prompt and ask.
void AskLine(std::string_view prompt, TextKind kind = TextKind::kAnswer);
void AskLineUpper(std::string_view prompt);
void AskOneKey(std::string_view prompt);

// The next received byte as a key (none when nothing came), through the
// board's receive buffer.
platform::Key TakeReceivedByte();
bool PortHasBytes();
// Drops every byte received so far.
void DropReceivedBytes();
// Reads one text item (up to a comma, CR or LF) from the received bytes.
std::string ReadPortItem();

// One poll: waits up to one poll length for input on the line or the
// keyboard; the F4 hot key leaves for chat here.
void PollWait();
// The wait of a loop that counts no polls (the board waiting for a call):
// up to `longest`, or until input, a stop request or `watchedFd` (a file
// watch, -1 for none: the wait is then a short one) wakes it.
void IdleWait(std::chrono::milliseconds longest, int watchedFd);

}  // namespace bbs
