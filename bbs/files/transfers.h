// Downloads and uploads through the transfer driver DSZ, and the
// description line every upload adds to the file directory.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

Step DownloadFiles();
Step UploadFiles();

}  // namespace bbs
