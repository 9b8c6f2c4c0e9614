// Every run starts from the same values, in every subsystem: a run inside
// a test process (or any part forgotten by the reset) would otherwise carry
// the last call's values into the next.
#include <gtest/gtest.h>

#include "bbs/bulletins/bulletin_state.h"
#include "bbs/files/files_state.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/messages/mail_state.h"
#include "bbs/modem/modem_state.h"
#include "bbs/users/users_state.h"

namespace bbs {
namespace {

TEST(SessionParts, EveryRunStartsFromTheStartValues) {
  CALL.REPLY = "Y";
  CALL.pagingOn = false;
  CALL.regularMenus = false;
  CALL.EOL = kCR;
  CALL.CR = kCR;
  CALL.ERRNUM = 61;
  CALL.received = "ATA";
  CALL.unclean = true;
  USER.UREC = 7;
  USER.UNM = "ANN ADAMS";
  USER.USL = 5000;
  SITE.NCONF = 9;
  SITE.modem.MINIT = "ATZ";
  MAIL.MNUM = 3;
  MAIL.MFROM = "DAN DOE";
  MAIL.replyFrom = 2;
  MAIL.ELINE = {"", "a line"};
  BULLETIN.BTITLE = "NEWS";
  BULLETIN.BLEVEL = 10;
  FILES.XFERCMD = "sz FILE";
  USERS.nameAttempts = 2;
  USERS.edited.name = "EVE";
  MODEM.offHook = true;

  InitGlobals();

  EXPECT_EQ(CALL.REPLY, "");
  EXPECT_TRUE(CALL.pagingOn);
  EXPECT_TRUE(CALL.regularMenus);
  EXPECT_EQ(CALL.EOL, kCRLF);
  EXPECT_EQ(CALL.CR, kCRLF);
  EXPECT_EQ(CALL.ERRNUM, 0);
  EXPECT_EQ(CALL.received, "");
  EXPECT_FALSE(CALL.unclean);
  EXPECT_EQ(USER.UREC, 0);
  EXPECT_EQ(USER.UNM, "");
  EXPECT_EQ(USER.USL, 0);
  EXPECT_EQ(SITE.NCONF, 0);
  EXPECT_EQ(SITE.modem.MINIT, "");
  EXPECT_EQ(MAIL.MNUM, 0);
  EXPECT_EQ(MAIL.MFROM, "");
  EXPECT_FALSE(MAIL.replyFrom);
  EXPECT_TRUE(MAIL.ELINE.empty());
  EXPECT_EQ(BULLETIN.BTITLE, "");
  EXPECT_EQ(BULLETIN.BLEVEL, 0);
  EXPECT_EQ(FILES.XFERCMD, "");
  EXPECT_EQ(USERS.nameAttempts, 0);
  EXPECT_EQ(USERS.edited.name, "");
  EXPECT_FALSE(MODEM.offHook);
}

// The names of a record's fields are the record's own fields, before a
// reset and after it: what the dialogues set is what the file gets.
TEST(SessionParts, RecordNamesStayTheRecordsFields) {
  InitGlobals();
  USER.UNM = "ANN ADAMS";
  USER.USL = 20;
  MAIL.MSUBJ = "Hello";
  MAIL.MSER = 12;
  BULLETIN.BFILE = "NEWS.TXT";
  EXPECT_EQ(USER.record.name, "ANN ADAMS");
  EXPECT_EQ(USER.record.level, 20);
  EXPECT_EQ(MAIL.header.subject, "Hello");
  EXPECT_EQ(MAIL.header.serial, 12);
  EXPECT_EQ(BULLETIN.record.file, "NEWS.TXT");
  USER.record.phone = "123-456-7890";
  EXPECT_EQ(USER.UPH, "123-456-7890");
  InitGlobals();
  EXPECT_EQ(USER.UPH, "");
}

}  // namespace
}  // namespace bbs
