// Downloads and uploads through the transfer driver DSZ, and the
// description line every upload adds to the file directory.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

// The part of the driver's command line after "DSZ ".
inline std::string XFERCMD;

Step DownloadFiles();
Step UploadFiles();

}  // namespace bbs
