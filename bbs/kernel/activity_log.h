// ACTIVITY.LOG: one dated line per event.
#pragma once

#include <string_view>

namespace bbs {

void LogActivity(std::string_view event, std::string_view value = {});

}  // namespace bbs
