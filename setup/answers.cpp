/*
 * Cuts typed lines into answers with the same item reader throughout, so text, numbers and
 * confirmations all end at the same comma.
 */
#include "setup/answers.h"

#include "formats/items.h"

namespace setup {

std::string TextAnswer(std::string_view line) {
  return formats::ItemReader(line).ReadText();
}

double NumberAnswer(std::string_view line) {
  // The comma cuts first: 12,5 typed without quotes gives 12.
  return formats::LeadingNumber(TextAnswer(line));
}

Confirmation ConfirmationAnswer(std::string_view line) {
  const std::string answer = TextAnswer(line);
  if (answer == "y" || answer == "Y") return Confirmation::kYes;
  if (answer == "n" || answer == "N") return Confirmation::kNo;
  return Confirmation::kNeither;
}

bool IsContinueKey(char key) { return key == 'y' || key == 'Y'; }

}  // namespace setup
