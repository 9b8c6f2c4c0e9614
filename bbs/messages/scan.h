// The main menu's S: a list of message numbers, conferences and subjects
// from a chosen number on, with a page pause after every sixth message.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step ScanMessages();

}  // namespace bbs
