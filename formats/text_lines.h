// Lines of a text screen as the board shows them: up to the next CR (at
// most 255 bytes), the CR and the LFs after it dropped; a Ctrl-Z ends the
// file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

std::vector<std::string> SplitScreenLines(std::string_view bytes);

}  // namespace formats
