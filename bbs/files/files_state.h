// The state of the file department for one run.
#pragma once

#include <string>
#include <vector>

#include "bbs/kernel/session_part.h"

namespace bbs {

struct FilesValues {
  std::string XFERCMD;               // the part of the driver's command line after "DSZ "
  std::vector<std::string> DIRLINE;  // the directory held while the editor runs, lines 1..DIRCOUNT
};

inline SessionState<FilesValues> FILES;

}  // namespace bbs
