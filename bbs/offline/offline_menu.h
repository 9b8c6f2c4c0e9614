// The caller's offline mail: a packet of his new messages down, his
// replies up, and the conferences his packets carry.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step OfflineMenu();
Step DownloadPacket();
Step UploadReplies();
Step ChooseOfflineConferences();

}  // namespace bbs
