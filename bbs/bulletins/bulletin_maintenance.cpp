/*
 * Lets the sysop add, remove and change records of the bulletin list on disk. A step asks its
 * questions and then names the step that follows; the ways out lead to SysopMenu. Adding fills the
 * shared BULLETIN record and appends it, while killing and saving an edit read the whole list and
 * replace it. An edit runs over several steps: EditBulletin copies the chosen record into BULLETIN
 * and notes its number, AskBulletinField changes that copy, and SaveEditedBulletin puts it back at
 * that number.
 */
#include "bbs/bulletins/bulletin_maintenance.h"

#include <vector>

#include "bbs/bulletins/bulletin_menu.h"
#include "bbs/bulletins/bulletin_state.h"
#include "bbs/files/dos_names.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "formats/bulletin_list.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

// The list is replaced whole: written under the temporary name beside it,
// then renamed over it, so it is never missing or cut short.
void ReplaceBulletins(const std::vector<formats::Bulletin>& bulletins, const char* temporaryName) {
  std::string temporary = DataPath(temporaryName);
  platform::RewriteWholeFile(temporary, formats::SerializeBulletinList(bulletins));
  platform::RenameFile(temporary, DataPath(formats::kBulletinListFile));
}

// A bulletin's text is shown to callers from the data directory: its name
// must stay a plain name there, never a path to some other file.
void RefuseFileName() { Show("Sorry, a plain File Name only (NAME.EXT)" + kBEL); }

Step ShowEditedBulletin();
Step AskBulletinField();

// The editor's list: the bulletins the sysop's level reaches; a stop key
// ends it.
void ListForEditor() {
  std::vector<formats::Bulletin> bulletins = ReadBulletinList();
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  int position = 0;
  for (const formats::Bulletin& bulletin : bulletins) {
    ++position;
    // The count goes up before the level test, so the numbers shown are places in the whole list,
    // as EditBulletin expects. With levels 10, 7000 and 20 and a sysop of level 6000, the numbers
    // shown are 1 and 3.
    if (USER.USL < formats::ToInt16(bulletin.level)) continue;
    Show(" ");
    Show("Bulletin Number :" + formats::NumberDisplay(position));
    Show("Name  : " + bulletin.title);
    if (CALL.KEY.Is('S')) return;
    Show("Date  : " + bulletin.date);
    if (CALL.KEY.Is('S')) return;
  }
}

Step ShowEditedBulletin() {
  Show(" ");
  Show("(1) Name     : " + BULLETIN.BTITLE);
  Show("(2) Date     : " + BULLETIN.BDATE);
  Show("(3) Filename : " + BULLETIN.BFILE);
  Show("(4) Security :" + formats::NumberDisplay(BULLETIN.BLEVEL));
  return Next(AskBulletinField);
}

Step SaveEditedBulletin() {
  Show("Saving Data, Please Wait ...");
  // The list is read afresh, so only the edited record comes from memory.
  std::vector<formats::Bulletin> bulletins = ReadBulletinList();
  // If the list has become too short for the number, nothing is put in and the records go back as
  // they were read.
  if (BULLETIN.edited >= 1 && BULLETIN.edited <= static_cast<int>(bulletins.size())) {
    bulletins[static_cast<std::size_t>(BULLETIN.edited) - 1] = BULLETIN.record;
  }
  ReplaceBulletins(bulletins, formats::kBulletinTemporary);
  platform::SleepSeconds(1);
  return Next(SysopMenu);
}

Step AskBulletinField() {
  // Changes stay in BULLETIN until S: Q leaves the file as it was, and a key with no branch asks
  // again.
  for (;;) {
    Show(" ");
    AskOneKey("Edit Line Number ? or (S)ave (Q)uit (R)e-list => ");
    if (CALL.REPLY == "S") {
      Show("Save");
      return Next(SaveEditedBulletin);
    }
    if (CALL.REPLY == "Q") {
      Show("Quit");
      return Next(SysopMenu);
    }
    if (CALL.REPLY == "R") {
      Show("List");
      return Next(ShowEditedBulletin);
    }
    if (CALL.REPLY == "1") {
      Show("Change Title  : ");
      AskLine("New Title ====> ");
      // An empty answer keeps the old value, here and for the other fields.
      if (!CALL.REPLY.empty()) BULLETIN.BTITLE = CALL.REPLY;
    } else if (CALL.REPLY == "2") {
      Show("Change Date   : ");
      AskLine("New Date =====> ");
      if (!CALL.REPLY.empty()) BULLETIN.BDATE = CALL.REPLY;
    } else if (CALL.REPLY == "3") {
      Show("New Filename  : ");
      AskLineUpper("New Filename => ");
      if (CALL.REPLY.empty()) continue;
      if (IsPlainDosName(CALL.REPLY)) {
        BULLETIN.BFILE = CALL.REPLY;
      } else {
        RefuseFileName();
      }
    } else if (CALL.REPLY == "4") {
      Show("Old Security Level : ");
      AskLine("New Security Level > ");
      if (!CALL.REPLY.empty()) BULLETIN.BLEVEL = formats::ToInt16(formats::LeadingNumber(CALL.REPLY));
    }
  }
}

}  // namespace

// Nothing reaches the file before the final Y, but BULLETIN already holds the answers given so
// far, even when the step is left early.
Step AddBulletin() {
  Show(" ");
  AskLineUpper("Bulletin Title     : ");
  if (CALL.REPLY.empty()) return Next(SysopMenu);
  BULLETIN.BTITLE = CALL.REPLY;
  AskLineUpper("Bulletin Filename  : ");
  if (CALL.REPLY.empty()) return Next(SysopMenu);
  if (!IsPlainDosName(CALL.REPLY)) {
    RefuseFileName();
    return Next(SysopMenu);
  }
  BULLETIN.BFILE = CALL.REPLY;
  AskLine("Security Level Req : ");
  if (CALL.REPLY.empty()) return Next(SysopMenu);
  BULLETIN.BLEVEL = formats::ToInt16(formats::LeadingNumber(CALL.REPLY));
  BULLETIN.BDATE = platform::DateText();
  Show(" ");
  AskOneKey("Is this correct (Y/N) ? ");
  if (CALL.REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  // Appending keeps the places of the existing records, so their numbers stay valid.
  platform::AppendToFile(DataPath(formats::kBulletinListFile), formats::SerializeBulletin(BULLETIN.record));
  return Next(SysopMenu);
}

Step KillBulletin() {
  if (USER.USL < kSysopLevel) return Next(SysopMenu);
  Show(" ");
  AskLineUpper("Bulletin Title to Kill => ");
  if (CALL.REPLY.empty()) return Next(SysopMenu);
  std::string title = CALL.REPLY;
  std::vector<formats::Bulletin> kept;
  bool found = false;
  // The returned list lives until the loop ends and belongs to it alone, so records can be moved
  // out. The loop goes on after a match, so each record with the title is dropped.
  for (formats::Bulletin& bulletin : ReadBulletinList()) {
    if (bulletin.title == title) {
      Show(" ");
      Show("Deleting Old Bulletin");
      found = true;
    } else {
      kept.push_back(std::move(bulletin));
    }
  }
  // Runs even without a match; the same records are then written back.
  ReplaceBulletins(kept, formats::kBulletinListTemporary);
  if (!found) {
    Show(" ");
    Show("Bulletin Title NOT Found, Check List");
  }
  return Next(SysopMenu);
}

Step EditBulletin() {
  for (;;) {
    Show(" ");
    AskLineUpper("Bulletin Header Number to Edit ?, (L=List) => ");
    if (CALL.REPLY.find('L') != std::string::npos) {
      ListForEditor();
      continue;
    }
    if (CALL.REPLY.empty()) return Next(SysopMenu);
    break;
  }
  double wanted = formats::LeadingNumber(CALL.REPLY);
  std::vector<formats::Bulletin> bulletins = ReadBulletinList();
  // Compared as a double before the cast, so a huge number cannot overflow the int. With three
  // records, 0 and 4 both leave.
  if (wanted < 1 || wanted > static_cast<double>(bulletins.size())) return Next(SysopMenu);
  BULLETIN.edited = static_cast<int>(wanted);
  const formats::Bulletin& bulletin = bulletins[static_cast<std::size_t>(BULLETIN.edited) - 1];
  TakeBulletin(bulletin);
  return Next(ShowEditedBulletin);
}

}  // namespace bbs
