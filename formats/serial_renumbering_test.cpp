#include "formats/serial_renumbering.h"

#include <gtest/gtest.h>

#include <utility>

namespace formats {
namespace {

std::vector<MessageHeader> Headers(const std::vector<std::int16_t>& serials) {
  std::vector<MessageHeader> headers;
  for (std::int16_t serial : serials) {
    MessageHeader header;
    header.serial = serial;
    headers.push_back(header);
  }
  return headers;
}

SerialRenumbering Plan(const std::vector<std::int16_t>& serials, std::vector<std::int16_t> marks = {}) {
  std::optional<SerialRenumbering> plan = PlanSerialRenumbering(Headers(serials), std::move(marks));
  EXPECT_TRUE(plan);
  return plan ? *plan : SerialRenumbering({}, {});
}

TEST(SerialRenumbering, UsedSlotsTakeSerialsFromOneInSlotOrder) {
  const SerialRenumbering plan = Plan({31000, 31005, 32767, 0, 0}, {7, 31006});
  EXPECT_EQ(plan.Moves(), (std::vector<SerialMove>{{1, 31000, 1}, {2, 31005, 2}, {3, 32767, 3}}));
  EXPECT_EQ(plan.OldMarks(), (std::vector<std::int16_t>{7, 31006}));
  EXPECT_EQ(plan.Next(), 4);
  EXPECT_EQ(Plan({0, 0}).Next(), 1);
}

// A mark shows as new the messages at or above it; the new mark shows the
// same ones.
TEST(SerialRenumbering, EachMarkShowsTheSameMessagesAsNew) {
  struct Case {
    std::vector<std::int16_t> serials;
    std::int16_t oldMark;
    std::int16_t newMark;
  };
  const Case cases[] = {
      {{31000, 31005, 32766}, 1, 1},          // a new user: everything
      {{31000, 31005, 32766}, -5, 1},
      {{31000, 31005, 32766}, 31000, 1},
      {{31000, 31005, 32766}, 31001, 2},
      {{31000, 31005, 32766}, 31005, 2},
      {{31000, 31005, 32766}, 32766, 3},
      {{31000, 31005, 32766}, 32767, 4},      // saw them all: nothing new
      {{}, 200, 1},
      // Serials that several slots share (a counter held at the top of
      // the field): all of them stay new for a mark at that serial.
      {{32766, 32767, 32767, 32767}, 32767, 2},
      // Serials that do not rise with the slots: every message that was
      // new stays new.
      {{5, 3, 9}, 4, 1},
      {{5, 3, 9}, 6, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Plan(c.serials).NewMark(c.oldMark), c.newMark) << c.oldMark;
  }
}

// An offline mark moves as a new-mail mark does; one past the field is
// past every message.
TEST(SerialRenumbering, AnOfflineMarkShowsTheSameMessagesAsNew) {
  const SerialRenumbering plan = Plan({31000, 31005, 32766});
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 1}, {31001, 2}, {32766, 3}, {32767, 4}, {32768, 4}, {70000, 4},
  };
  for (const auto& [oldMark, newMark] : cases) EXPECT_EQ(plan.NewOfflineMark(oldMark), newMark) << oldMark;
}

TEST(SerialRenumbering, ABaseHoldsAtMostOneMessageFewerThanTheField) {
  std::vector<std::int16_t> serials(kMostMessages, 9);
  EXPECT_EQ(Plan(serials).Next(), kHighestSerial);
  serials.push_back(9);
  EXPECT_EQ(PlanSerialRenumbering(Headers(serials), {}), std::nullopt);
}

TEST(SerialRenumbering, ReadsBackWhatItWrites) {
  const std::optional<SerialRenumbering> plan =
      PlanSerialRenumbering(Headers({0, 31000, -3, 0}), {1, 32767, 0}, {{2, 31001}, {7, 40000}});
  ASSERT_TRUE(plan);
  const std::string bytes = SerializeSerialRenumbering(*plan);
  EXPECT_EQ(bytes,
            "MSG 2 31000 1\r\nMSG 3 -3 2\r\nUSER 1 1\r\nUSER 2 32767\r\nUSER 3 0\r\n"
            "QWK 2 31001\r\nQWK 7 40000\r\nEND\r\n");
  EXPECT_EQ(ParseSerialRenumbering(bytes), plan);
  EXPECT_EQ(ParseSerialRenumbering("END\r\n"), SerialRenumbering({}, {}));
  // A plan without offline marks moves none.
  const std::optional<SerialRenumbering> without = ParseSerialRenumbering("MSG 2 31000 1\r\nUSER 1 5\r\nEND\r\n");
  ASSERT_TRUE(without);
  EXPECT_EQ(*without, SerialRenumbering({{2, 31000, 1}}, {5}));
  EXPECT_TRUE(without->OldOfflineMarks().empty());
}

TEST(SerialRenumbering, AnythingButAWholeFileSaysNothing) {
  const std::string whole = "MSG 2 31000 1\r\nMSG 3 31001 2\r\nUSER 1 5\r\nEND\r\n";
  for (const std::string& bytes :
       {std::string(), whole.substr(0, whole.size() - 2), whole.substr(0, whole.size() - 5), whole + "END\r\n",
        std::string("MSG 2 31000 2\r\nEND\r\n"),              // new serials start at 1
        std::string("MSG 3 1 1\r\nMSG 2 2 2\r\nEND\r\n"),     // slots rise
        std::string("MSG 2 0 1\r\nEND\r\n"),                  // an unused slot has no serial
        std::string("MSG 2 40000 1\r\nEND\r\n"),              // past the field
        std::string("USER 2 5\r\nEND\r\n"),                   // records from 1
        std::string("USER 1 5\r\nMSG 2 3 1\r\nEND\r\n"),
        std::string("MSG 2 31000 1 \r\nEND\r\n"), std::string("MSG  2 31000 1\r\nEND\r\n"),
        std::string("NEXT 5\r\nEND\r\n"),
        std::string("QWK 0 5\r\nEND\r\n"),                  // records from 1
        std::string("QWK 3 5\r\nQWK 3 6\r\nEND\r\n"),      // records rise
        std::string("QWK 3 -5\r\nEND\r\n"), std::string("QWK 3\r\nEND\r\n"),
        std::string("QWK 3 5\r\nUSER 1 5\r\nEND\r\n"),    // callers after the users
        std::string("QWK 3 5\r\nMSG 2 3 1\r\nEND\r\n")}) {
    EXPECT_EQ(ParseSerialRenumbering(bytes), std::nullopt) << bytes;
  }
}

}  // namespace
}  // namespace formats
