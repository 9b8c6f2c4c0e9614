// How a typed line becomes an answer: the item form of an input statement.
// Leading blanks are skipped and the answer ends at the first comma, unless
// it is in double quotes; nothing is refused here.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// The answer as typed (no case change), cut at the first unquoted comma.
std::string TextAnswer(std::string_view line);
// The number at the start of the answer; 0 when there is none.
double NumberAnswer(std::string_view line);

enum class Confirmation { kYes, kNo, kNeither };
// "y"/"Y" and "n"/"N" only: "yes" is neither.
Confirmation ConfirmationAnswer(std::string_view line);

// The continue key of the greeting.
bool IsContinueKey(char key);

}  // namespace setup
