// Where a program is found: the one search along PATH of the board, of
// its site check and of the transfer driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The program a command word names: looked for along PATH, then (with
// `searchCurrentDirectory`) in the current directory. In each directory
// the exact name counts first, else one that differs only in case, as DOS
// finds DSZ for "dsz". Only executable plain files count. PATH comes first
// so that a file in a transfer directory can never stand in for the
// sysop's program.
std::optional<std::string> FindProgram(std::string_view word, bool searchCurrentDirectory);

}  // namespace platform
