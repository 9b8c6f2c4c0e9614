// Every parser takes whatever bytes a damaged or hostile file holds: fed
// with random byte strings (fixed seed, so a failure repeats) none may
// crash, and every record decoder gives fields of their fixed widths.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formats/board_config.h"
#include "formats/bulletin_list.h"
#include "formats/callers_list.h"
#include "formats/conference_list.h"
#include "formats/fields.h"
#include "formats/file_directory.h"
#include "formats/items.h"
#include "formats/message_header.h"
#include "formats/message_text.h"
#include "formats/modem_config.h"
#include "formats/name_index.h"
#include "formats/text_lines.h"
#include "formats/user_record.h"

namespace formats {
namespace {

// Random strings biased towards the bytes the parsers react to.
std::string RandomBytes(std::mt19937& random) {
  // Holds line ends, separators, blanks, the Ctrl-Z that ends a screen file, the 0xFF of a free
  // text record, and the characters numbers are made of.
  static const char kSpecial[] = {'\r', '\n', ',', '"', ' ', '\t', '\x1A', '\xFF', '-', '+', '.', 'E', 'D', '5'};
  // Reaches from empty to well past the record lengths of 76, 80 and 114 bytes, so the decoders
  // meet both short and overlong input.
  std::uniform_int_distribution<int> length(0, 600);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> anyByte(0, 255);
  // The bounds are inclusive, hence the - 1. The array is a list of characters without a closing
  // zero, so its size is their count.
  std::uniform_int_distribution<std::size_t> special(0, sizeof kSpecial - 1);
  std::string bytes(length(random), '\0');
  // About one byte in four is arbitrary, the others come from the list.
  for (char& c : bytes) c = kind(random) == 0 ? static_cast<char>(anyByte(random)) : kSpecial[special(random)];
  return bytes;
}

TEST(RandomBytes, NoParserCrashesAndRecordFieldsKeepTheirWidths) {
  // The standard fixes the numbers of mt19937 but not what the distributions make of them, so a
  // failing round repeats with the same standard library.
  std::mt19937 random(19901028);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = RandomBytes(random);
    SCOPED_TRACE("round " + std::to_string(round));

    ItemReader reader(bytes);
    // Each read must take at least one byte and there are at most 600, so 2000 reads are more than
    // enough to reach the end.
    for (int i = 0; i < 2000 && !reader.AtEnd(); ++i) {
      const std::size_t before = reader.Position();
      // Numbers and texts take turns, so each kind of read also starts where the other one
      // stopped.
      const std::string text = (i % 2) ? reader.ReadText() : std::to_string(reader.ReadNumber());
      ASSERT_LE(text.size(), kMaxTextItem);
      ASSERT_GT(reader.Position(), before) << "the reader must always move on";
      ASSERT_LE(reader.Position(), bytes.size());
    }
    ASSERT_TRUE(reader.AtEnd());

    int found = 0;
    ParseBoardConfig(bytes, &found);
    ASSERT_LE(found, kBoardConfigLines);
    ParseModemConfig(bytes, &found);
    ASSERT_LE(found, kModemConfigLines);
    ParsePortSpec(bytes);
    LeadingNumber(bytes);
    ParseNameIndex(bytes);
    ASSERT_LE(ParseConferenceList(bytes, 1000).size(), 1000u);
    ParseCallersList(bytes);
    ParseBulletinList(bytes);
    for (const std::string& line : ParseFileDirectory(bytes)) ASSERT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos);
    for (const std::string& line : SplitScreenLines(bytes)) ASSERT_LE(line.size(), kMaxScreenLine);

    const UserRecord user = DecodeUserRecord(bytes);
    ASSERT_EQ(user.name.size(), 30u);
    // Decoding and encoding again must give the same bytes, cut or zero-filled to the record
    // length: no field may tidy up what it holds. The message header below is held to the same
    // rule.
    ASSERT_EQ(EncodeUserRecord(user), ZeroFilled(bytes, kUserRecordLength));
    const MessageHeader header = DecodeMessageHeader(bytes);
    ASSERT_EQ(header.subject.size(), 30u);
    ASSERT_EQ(EncodeMessageHeader(header), ZeroFilled(bytes, kMessageHeaderLength));
    const auto line = DecodeTextRecord(bytes);
    if (line) {
      ASSERT_LE(line->size(), kMessageTextLength);
    }

    // Whatever a value holds, its line reads back as exactly one item.
    const std::string value = bytes.substr(0, 300);
    // NEXT is a marker. If a CR, comma or quote in the value split its line, the second read would
    // return the remainder instead.
    ItemReader one(TextLine(value) + "NEXT\r\n");
    const std::string back = one.ReadText();
    // A value that cannot be stored as it is may come back changed, but it must still take up one
    // item.
    if (StorableAsTextItem(value)) {
      ASSERT_EQ(back, value);
    }
    ASSERT_EQ(one.ReadText(), "NEXT");
    ASSERT_TRUE(one.AtEnd());
  }
}

}  // namespace
}  // namespace formats
