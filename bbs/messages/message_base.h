// The current message and the message files: one header in memory at a
// time, the free slot and free text block searches, and the text of a
// message's block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/message_header.h"

namespace bbs {

// Private mail to a name (in upper case) that starts with SYSOP goes to the
// sysop's own record, whatever his name.
inline bool NamesTheSysop(std::string_view upperName) { return upperName.starts_with("SYSOP"); }

// Reads header MNUM into the current-message fields.
void ReadHeader();
// Sets the current-message fields (but MNUM) from a header already read.
void TakeHeader(const formats::MessageHeader& header);
// Writes the current-message fields into header MNUM.
void WriteHeader();

// A header read into the record buffer, leaving the current message alone.
formats::MessageHeader HeaderAt(int slot);
void WriteHeaderAt(int slot, const formats::MessageHeader& header);
// Every header of the file, read in large blocks (passes over all slots).
std::vector<formats::MessageHeader> AllHeaders();
// `count` headers from slot `first` on in one read (slots past MAXMSGS
// are left out).
std::vector<formats::MessageHeader> HeadersFrom(int first, int count);

// Writes headers[from, to) as slots from + 1, ... in runs of about a
// megabyte, lowest first.
void WriteHeaderRun(const std::vector<formats::MessageHeader>& headers, std::size_t from, std::size_t to);

// Moves every used header down into the lowest unused slots, keeping
// their order: each takes the lowest unused slot, and its old slot is
// cleared (serial and conference 0, the rest kept), or, when a later
// message moves into it, written over by that one. The slots are written
// in runs, lowest first: a crash in between leaves repeated headers, later
// copies of earlier ones, that the next start clears. `headers` are slots
// 1, 2, ... and come back as the file holds them once the pass is done.
// Returns how many moved.
std::size_t MoveMessagesDown(std::vector<formats::MessageHeader>& headers);

// The lowest unused slot, or nullopt when every slot is used (or the base
// holds as many messages as the serials leave room for).
std::optional<int> FindFreeSlot();
// The lowest text block whose first record is free, or nullopt.
std::optional<int> FindFreeBlock();
// The lines of a block, without the free records.
std::vector<std::string> ReadMessageLines(int block);
// Writes the non-empty lines 1..n of a message into its block (line k
// into record block * MAXLINES + k); every other record of the block is
// written free.
void WriteMessageLines(int block, const std::vector<std::string>& lines);
// Frees a block: all MAXLINES records back to 0xFF.
void FreeMessageBlock(int block);
// Frees every block of `blocks` (in any order), in runs of nearby blocks.
void FreeMessageBlocks(std::vector<int> blocks);

}  // namespace bbs
