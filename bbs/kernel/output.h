// Everything shown to the caller and on the local screen.
#pragma once

#include <string>
#include <string_view>

namespace bbs {

inline constexpr std::string_view kPagePrompt = "==(S)top==(N)onstop==(P)ause==(CR)/Cont==";

// Shows MSG on the local screen and, with a remote caller, on the serial
// port; then takes one key into KEY ("S" stop, "N" non-stop, "P" pauses).
void ShowMsg();
// ShowMsg without the trailing spaces of MSG; an empty MSG shows nothing.
void ShowMsgTrimmed();
// Shows the text file DF with a page pause after every 24 lines; each line
// through `lineFilter` when one is given.
void ShowTextFile(std::string (*lineFilter)(std::string_view) = nullptr);
void ClrTheScreenAnReSetStatusBar();
void ShowRandomJoke();
// Returns when every byte written to the serial port has left it.
void WaitTxEmpty();

// Shorthands used by the dialogues: set MSG and show it.
void Show(std::string_view text);
void ShowTrimmed(std::string_view text);
void ShowFile(const std::string& dosPath, std::string (*lineFilter)(std::string_view) = nullptr);
// Shows a line holding a secret to its owner: the caller sees it whole,
// the local screen masked (unless the owner is at the console himself).
void ShowSecret(std::string_view label, std::string_view secret);

// Raw writes to the two outputs (no key check).
void WriteLocal(std::string_view bytes);
void SendToPort(std::string_view bytes);

}  // namespace bbs
