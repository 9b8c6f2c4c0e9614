/*
 * Feeds ReadRep packets put together by hand, so the reader is tested apart from the writer; one
 * test joins the two. Field, Reply and Rep build up a value, a message and a whole file, with
 * correct lengths and counts. The error cases start from such a correct reply and spoil one part
 * of it, which ties each refusal to its cause.
 */
#include "formats/rep_reader.h"

#include <gtest/gtest.h>

#include "formats/qwk_messages.h"

namespace formats {
namespace {

// Cuts or fills to exactly the width. The offsets in the header depend on it, since Reply just
// joins the fields one after another.
std::string Field(std::string_view value, std::size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// A reply as an offline reader writes it: the conference in the number
// field (after a space), the blocks counted, the text in 0xE3 lines.
std::string Reply(char status, std::string_view conference, std::string_view to, std::string_view from,
                  std::string_view subject, std::string_view text, std::string_view refNumber = "") {
  std::string body(text);
  // The same rounding as the writer's: nothing is added when the text already ends on a block.
  body.append((128 - body.size() % 128) % 128, ' ');
  std::string header;
  header += status;
  header += Field(conference, 7);
  header += "01-04-27" + Field("12:31", 5);
  header += Field(to, 25) + Field(from, 25) + Field(subject, 25);
  header += Field("", 12) + Field(refNumber, 8);
  header += Field(std::to_string(1 + body.size() / 128), 6);
  header += "\xE1";
  // The conference at offset 123 is fixed at 1 whatever the argument says. ReadRep goes by the
  // number field at offset 1, as the reply to conference 0 below shows.
  header += std::string("\x01\x00", 2) + std::string("\x00\x00", 2) + " ";
  return header + body;
}

std::string Rep(std::string_view bbsId, std::initializer_list<std::string> replies) {
  std::string bytes = Field(bbsId, 128);
  for (const std::string& reply : replies) bytes += reply;
  return bytes;
}

TEST(RepReader, ReadsEachReplyWithItsFields) {
  // Covers a number with a space before it, a board name in the other case, and a blank line
  // inside the text, which has to stay. The private reply leaves its reply number blank, which
  // reads as 0.
  const std::string bytes =
      Rep("KORVOSDE", {Reply(' ', " 1", "SAM SYSOP", "JANE CALLER", "Re: Welcome", "Thanks!\xE3\xE3Jane\xE3", "1234"),
                       Reply('*', "0", "Bob Friend", "Jane Caller", "Private", "Just us.\xE3")});
  const RepReadResult read = ReadRep(bytes, "korvosde");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.messages.size(), 2u);
  const RepMessage& first = read.messages[0];
  EXPECT_EQ(first.conference, 1);
  EXPECT_FALSE(first.isPrivate);
  EXPECT_EQ(first.to, "SAM SYSOP");
  EXPECT_EQ(first.from, "JANE CALLER");
  EXPECT_EQ(first.subject, "Re: Welcome");
  EXPECT_EQ(first.date, "01-04-27");
  EXPECT_EQ(first.time, "12:31");
  EXPECT_EQ(first.replyTo, 1234u);
  EXPECT_EQ(first.lines, (std::vector<std::string>{"Thanks!", "", "Jane"}));
  const RepMessage& second = read.messages[1];
  EXPECT_EQ(second.conference, 0);
  EXPECT_TRUE(second.isPrivate);
  EXPECT_EQ(second.replyTo, 0u);
  EXPECT_EQ(second.lines, (std::vector<std::string>{"Just us."}));
}

TEST(RepReader, QwkeLinesGiveTheWholeFields) {
  // The labels come in another order than the writer's, and one in lower case. Both blank lines
  // after them go, as do those at the end, so "Body" is all that is left. From has no line and
  // keeps the header's value. The literal is split before "Body" because B would otherwise
  // continue the hex escape.
  const std::string bytes = Rep(
      "KORVOSDE", {Reply(' ', "2", "A NAME LONGER THAN TWENTY", "Jane", "A subject of thirty chars",
                         "subject: A subject of thirty chars long\xE3To: A Name Longer Than Twenty-Five\xE3\xE3"
                         "\xE3" "Body\xE3  \xE3\xE3")});
  const RepReadResult read = ReadRep(bytes, "KORVOSDE");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.messages.size(), 1u);
  EXPECT_EQ(read.messages[0].subject, "A subject of thirty chars long");
  EXPECT_EQ(read.messages[0].to, "A Name Longer Than Twenty-Five");
  EXPECT_EQ(read.messages[0].from, "Jane");
  EXPECT_EQ(read.messages[0].lines, (std::vector<std::string>{"Body"}));
}

TEST(RepReader, APacketWrittenByTheBoardsOwnWriterReadsBack) {
  QwkMessagesWriter writer("KORVOSDE");
  QwkMessage message;
  message.number = 3;  // in a reply, the conference
  // 29 characters, so the header holds it cut to 25. It can compare equal only if the writer's To
  // line is read back and taken out of the text.
  message.to = "Someone With A Very Long Name";
  message.from = "Jane";
  message.subject = "Hi";
  message.lines = {"one", "two"};
  writer.Add(message);
  const RepReadResult read = ReadRep(writer.bytes(), "KORVOSDE");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.messages.size(), 1u);
  EXPECT_EQ(read.messages[0].conference, 3);
  EXPECT_EQ(read.messages[0].to, message.to);
  EXPECT_EQ(read.messages[0].lines, message.lines);
}

TEST(RepReader, DeletedRepliesAreSkipped) {
  std::string deleted = Reply(' ', "1", "ALL", "JANE", "Gone", "x\xE3");
  // Offset 122 holds the active mark until then. The deleted reply's blocks still have to be
  // stepped over for the next header to be found.
  deleted[122] = kQwkDeleted;
  const RepReadResult read = ReadRep(Rep("KORVOSDE", {deleted, Reply(' ', "1", "ALL", "JANE", "Kept", "y\xE3")}),
                                     "KORVOSDE");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.messages.size(), 1u);
  EXPECT_EQ(read.messages[0].subject, "Kept");
  // A file of the first block alone is a packet without replies, not an error.
  EXPECT_TRUE(ReadRep(Rep("KORVOSDE", {}), "KORVOSDE").ok());
}

TEST(RepReader, RefusesWithAReasonAndNoMessages) {
  // 201 bytes of text take two blocks, so with its header this reply has three.
  const std::string good = Reply(' ', "1", "ALL", "JANE", "Hi", std::string(200, 'x') + "\xE3");
  std::string noCount = good;
  // The replacements here keep the field's width; a shorter one would shift the fields after it
  // and fail for another reason.
  noCount.replace(116, 6, "      ");
  std::string badCount = good;
  badCount.replace(116, 6, "2x    ");
  std::string longCount = good;
  longCount.replace(116, 6, "9     ");
  std::string noConference = good;
  noConference.replace(1, 7, "       ");
  std::string badConference = good;
  badConference.replace(1, 7, "ONE    ");
  std::string hugeConference = good;
  hugeConference.replace(1, 7, "70000  ");
  std::string badReply = good;
  badReply.replace(108, 8, "12ab    ");
  const std::string ok = Reply(' ', "1", "ALL", "JANE", "First", "fine\xE3");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "too short"},
      {"another board", Rep("OTHERBBS", {good}), "another board (OTHERBBS)"},
      {"a longer id", Rep("KORVOSDEX", {good}), "another board"},
      {"cut inside a block", Rep("KORVOSDE", {ok, good}).substr(0, 128 * 5 + 60), "truncated"},
      {"cut at a block", Rep("KORVOSDE", {ok, good}).substr(0, 128 * 4), "truncated"},
      {"no block count", Rep("KORVOSDE", {ok, noCount}), "message 2: damaged"},
      {"bad block count", Rep("KORVOSDE", {badCount}), "damaged"},
      {"count past the end", Rep("KORVOSDE", {longCount}), "truncated"},
      {"no conference", Rep("KORVOSDE", {noConference}), "conference"},
      {"conference not a number", Rep("KORVOSDE", {badConference}), "conference"},
      {"conference out of range", Rep("KORVOSDE", {hugeConference}), "conference"},
      {"reply number", Rep("KORVOSDE", {badReply}), "reply number"},
  };
  for (const Case& c : cases) {
    const RepReadResult read = ReadRep(c.bytes, "KORVOSDE");
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_TRUE(read.messages.empty()) << c.what;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
  }
}

TEST(RepReader, TheSameReplyHasTheSameDigestAndAnyChangeAnother) {
  const std::string bytes = Rep("KORVOSDE", {Reply(' ', "1", "ALL", "JANE", "Hi", "one\xE3two\xE3")});
  const RepMessage reply = ReadRep(bytes, "KORVOSDE").messages.at(0);
  EXPECT_EQ(RepMessageDigest(reply), RepMessageDigest(ReadRep(bytes, "KORVOSDE").messages.at(0)));
  EXPECT_EQ(RepMessageDigest(reply).size(), 16u);
  // Seven copies, each changed in one place, so no difference can hide behind another.
  std::vector<RepMessage> changed(7, reply);
  changed[0].conference = 2;
  changed[1].isPrivate = true;
  changed[2].time = "12:32";
  // The digest takes the fields as they are and trims nothing, so a trailing space counts.
  changed[3].to = "ALL ";
  changed[4].subject = "Hi!";
  // The same letters without the line break: the separator after each line tells them apart. The
  // extra empty line below adds nothing but its separator, and that is enough.
  changed[5].lines = {"onetwo"};
  changed[6].lines = {"one", "two", ""};
  for (const RepMessage& other : changed) EXPECT_NE(RepMessageDigest(other), RepMessageDigest(reply));
}

TEST(RepReader, InnerFileIsNamedAfterTheBoard) { EXPECT_EQ(RepMessagesName("KORVOSDE"), "KORVOSDE.MSG"); }

}  // namespace
}  // namespace formats
