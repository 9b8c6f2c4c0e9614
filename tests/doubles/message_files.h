// What the message files and the reader's output look like after a
// dialogue, for checks against them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace doubles {

// The bytes of a header file with the given slots marked for deletion
// (conference -1), everything else as it was.
std::string Marked(const std::string& headerFile, std::initializer_list<int> slots);

// The message numbers shown in a stretch of a call, each on a line of its
// own after `label` ("Msg Number :" in the reader, "Message Number  :" in
// the scan).
std::vector<int> ShownNumbers(const std::string& text, const std::string& label);

}  // namespace doubles
