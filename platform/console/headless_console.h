// The console of a board without a terminal (a service, CI): no keys ever
// arrive and what the local screen would show is dropped.
#pragma once

#include <memory>

#include "platform/core/console.h"

namespace platform {

std::unique_ptr<Console> OpenHeadlessConsole();

}  // namespace platform
