#include "formats/user_record.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

UserRecord SampleUser() {
  UserRecord user;
  user.password = "SECRET";
  user.name = "JOHN DOE";
  user.phone = "555-123-4567";
  user.refNumber = 17;
  user.lastDate = "10-28-1990";
  user.lastTime = "14:05:09";
  user.level = 6000;
  user.waiting = -3;
  return user;
}

TEST(UserRecord, FieldsLieAtTheirOffsets) {
  const std::string bytes = EncodeUserRecord(SampleUser());
  ASSERT_EQ(bytes.size(), kUserRecordLength);
  EXPECT_EQ(bytes.substr(0, 10), "SECRET    ");
  EXPECT_EQ(bytes.substr(10, 30), "JOHN DOE" + std::string(22, ' '));
  EXPECT_EQ(bytes.substr(40, 12), "555-123-4567");
  // Numbers are stored low byte first: 17 is 0x0011. The length is given because the literal holds
  // a zero byte, where the string would otherwise end.
  EXPECT_EQ(bytes.substr(52, 2), std::string("\x11\x00", 2));
  EXPECT_EQ(bytes.substr(54, 10), "10-28-1990");
  EXPECT_EQ(bytes.substr(64, 8), "14:05:09");
  // 6000 is 0x1770, so 0x70 comes first.
  EXPECT_EQ(bytes.substr(72, 2), std::string("\x70\x17", 2));
  // -3 is 0xFFFD in two's complement.
  EXPECT_EQ(bytes.substr(74, 2), "\xFD\xFF");
}

TEST(UserRecord, ReadsBackWithTextsAtFullWidth) {
  const UserRecord back = DecodeUserRecord(EncodeUserRecord(SampleUser()));
  EXPECT_EQ(back.password, "SECRET    ");
  EXPECT_EQ(back.name, "JOHN DOE" + std::string(22, ' '));
  EXPECT_EQ(back.phone, "555-123-4567");
  EXPECT_EQ(back.refNumber, 17);
  EXPECT_EQ(back.lastDate, "10-28-1990");
  EXPECT_EQ(back.lastTime, "14:05:09");
  EXPECT_EQ(back.level, 6000);
  EXPECT_EQ(back.waiting, -3);
  // The fill that came back with the texts adds nothing when they are written again.
  EXPECT_EQ(EncodeUserRecord(back), EncodeUserRecord(SampleUser()));
}

TEST(UserRecord, LongTextsAreCutToTheirFields) {
  UserRecord user = SampleUser();
  user.password = "ABCDEFGHIJKLMNOP";
  user.name = std::string(40, 'N');
  const std::string bytes = EncodeUserRecord(user);
  ASSERT_EQ(bytes.size(), kUserRecordLength);
  EXPECT_EQ(DecodeUserRecord(bytes).password, "ABCDEFGHIJ");
  EXPECT_EQ(DecodeUserRecord(bytes).name, std::string(30, 'N'));
  // The field after the overlong name is intact, so the cut text did not run into it.
  EXPECT_EQ(DecodeUserRecord(bytes).phone, "555-123-4567");
}

TEST(UserRecord, ARecordBeyondTheEndIsFree) {
  // The cut at 60 falls inside the date, which starts at 54: the name is still whole, while the
  // level at 72 is gone and reads as 0.
  for (const std::string& bytes : {std::string(), EncodeUserRecord(SampleUser()).substr(0, 60)}) {
    const UserRecord user = DecodeUserRecord(bytes);
    EXPECT_EQ(user.level, 0);
    EXPECT_EQ(user.waiting, 0);
  }
  EXPECT_EQ(DecodeUserRecord("").name, std::string(30, '\0'));
  EXPECT_EQ(DecodeUserRecord(EncodeUserRecord(SampleUser()).substr(0, 60)).name,
            "JOHN DOE" + std::string(22, ' '));
}

TEST(UserRecord, SetUserLevelChangesOnlyTheLevel) {
  std::string bytes = EncodeUserRecord(SampleUser());
  const std::string before = bytes;
  SetUserLevel(bytes, 0);
  ASSERT_EQ(bytes.size(), kUserRecordLength);
  // Bytes 72 and 73 hold the level; the text before them and the number after them must stay the
  // same.
  EXPECT_EQ(bytes.substr(0, 72), before.substr(0, 72));
  EXPECT_EQ(bytes.substr(74), before.substr(74));
  EXPECT_EQ(DecodeUserRecord(bytes).level, 0);

  std::string fresh;  // a record setup writes into a new file
  SetUserLevel(fresh, 0);
  EXPECT_EQ(fresh, std::string(kUserRecordLength, '\0'));
}

TEST(UserRecord, SetUserRefNumberChangesOnlyTheMark) {
  std::string bytes = EncodeUserRecord(SampleUser());
  const std::string before = bytes;
  SetUserRefNumber(bytes, -2);
  ASSERT_EQ(bytes.size(), kUserRecordLength);
  EXPECT_EQ(bytes.substr(0, 52), before.substr(0, 52));
  EXPECT_EQ(bytes.substr(54), before.substr(54));
  EXPECT_EQ(DecodeUserRecord(bytes).refNumber, -2);
}

}  // namespace
}  // namespace formats
