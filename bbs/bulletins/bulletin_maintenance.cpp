#include "bbs/bulletins/bulletin_maintenance.h"

#include <vector>

#include "bbs/bulletins/bulletin_menu.h"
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
#include "platform/clock.h"
#include "platform/files.h"

namespace bbs {

namespace {

int editedBulletin = 0;

std::vector<formats::Bulletin> ReadBulletins() {
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kBulletinListFile));
  return bytes ? formats::ParseBulletinList(*bytes) : std::vector<formats::Bulletin>{};
}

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

formats::Bulletin CurrentBulletin() { return {BTITLE, BFILE, BDATE, double(BLEVEL)}; }

Step ShowEditedBulletin();
Step AskBulletinField();

// The editor's list: the bulletins the sysop's level reaches; a stop key
// ends it.
void ListForEditor() {
  std::vector<formats::Bulletin> bulletins = ReadBulletins();
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  int position = 0;
  for (const formats::Bulletin& bulletin : bulletins) {
    ++position;
    if (USL < formats::ToInt16(bulletin.level)) continue;
    Show(" ");
    Show("Bulletin Number :" + formats::NumberDisplay(position));
    Show("Name  : " + bulletin.title);
    if (KEY == "S") return;
    Show("Date  : " + bulletin.date);
    if (KEY == "S") return;
  }
}

Step ShowEditedBulletin() {
  Show(" ");
  Show("(1) Name     : " + BTITLE);
  Show("(2) Date     : " + BDATE);
  Show("(3) Filename : " + BFILE);
  Show("(4) Security :" + formats::NumberDisplay(BLEVEL));
  return Next(AskBulletinField);
}

Step SaveEditedBulletin() {
  Show("Saving Data, Please Wait ...");
  std::vector<formats::Bulletin> bulletins = ReadBulletins();
  if (editedBulletin >= 1 && editedBulletin <= static_cast<int>(bulletins.size())) {
    bulletins[static_cast<std::size_t>(editedBulletin) - 1] = CurrentBulletin();
  }
  ReplaceBulletins(bulletins, formats::kBulletinTemporary);
  platform::SleepSeconds(1);
  return Next(SysopMenu);
}

Step AskBulletinField() {
  for (;;) {
    Show(" ");
    AskOneKey("Edit Line Number ? or (S)ave (Q)uit (R)e-list => ");
    if (REPLY == "S") {
      Show("Save");
      return Next(SaveEditedBulletin);
    }
    if (REPLY == "Q") {
      Show("Quit");
      return Next(SysopMenu);
    }
    if (REPLY == "R") {
      Show("List");
      return Next(ShowEditedBulletin);
    }
    if (REPLY == "1") {
      Show("Change Title  : ");
      AskLine("New Title ====> ");
      if (!REPLY.empty()) BTITLE = REPLY;
    } else if (REPLY == "2") {
      Show("Change Date   : ");
      AskLine("New Date =====> ");
      if (!REPLY.empty()) BDATE = REPLY;
    } else if (REPLY == "3") {
      Show("New Filename  : ");
      AskLineUpper("New Filename => ");
      if (REPLY.empty()) continue;
      if (IsPlainDosName(REPLY)) {
        BFILE = REPLY;
      } else {
        RefuseFileName();
      }
    } else if (REPLY == "4") {
      Show("Old Security Level : ");
      AskLine("New Security Level > ");
      if (!REPLY.empty()) BLEVEL = formats::ToInt16(formats::LeadingNumber(REPLY));
    }
  }
}

}  // namespace

Step AddBulletin() {
  Show(" ");
  AskLineUpper("Bulletin Title     : ");
  if (REPLY.empty()) return Next(SysopMenu);
  BTITLE = REPLY;
  AskLineUpper("Bulletin Filename  : ");
  if (REPLY.empty()) return Next(SysopMenu);
  if (!IsPlainDosName(REPLY)) {
    RefuseFileName();
    return Next(SysopMenu);
  }
  BFILE = REPLY;
  AskLine("Security Level Req : ");
  if (REPLY.empty()) return Next(SysopMenu);
  BLEVEL = formats::ToInt16(formats::LeadingNumber(REPLY));
  BDATE = platform::DateText();
  Show(" ");
  AskOneKey("Is this correct (Y/N) ? ");
  if (REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  platform::AppendToFile(DataPath(formats::kBulletinListFile), formats::SerializeBulletin(CurrentBulletin()));
  return Next(SysopMenu);
}

Step KillBulletin() {
  if (USL < kSysopLevel) return Next(SysopMenu);
  Show(" ");
  AskLineUpper("Bulletin Title to Kill => ");
  if (REPLY.empty()) return Next(SysopMenu);
  std::string title = REPLY;
  std::vector<formats::Bulletin> kept;
  bool found = false;
  for (formats::Bulletin& bulletin : ReadBulletins()) {
    if (bulletin.title == title) {
      Show(" ");
      Show("Deleting Old Bulletin");
      found = true;
    } else {
      kept.push_back(std::move(bulletin));
    }
  }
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
    if (REPLY.find('L') != std::string::npos) {
      ListForEditor();
      continue;
    }
    if (REPLY.empty()) return Next(SysopMenu);
    break;
  }
  double wanted = formats::LeadingNumber(REPLY);
  std::vector<formats::Bulletin> bulletins = ReadBulletins();
  if (wanted < 1 || wanted > static_cast<double>(bulletins.size())) return Next(SysopMenu);
  editedBulletin = static_cast<int>(wanted);
  const formats::Bulletin& bulletin = bulletins[static_cast<std::size_t>(editedBulletin) - 1];
  BTITLE = bulletin.title;
  BFILE = bulletin.file;
  BDATE = bulletin.date;
  BLEVEL = formats::ToInt16(bulletin.level);
  return Next(ShowEditedBulletin);
}

}  // namespace bbs
