// The settings a line is opened with, from a port text of the
// configuration ("COM1:2400,N,8,1,CS0,DS0").
#pragma once

#include <string_view>

#include "platform/core/port_settings.h"

namespace bbs {

platform::PortSettings LineSettings(std::string_view portText);

}  // namespace bbs
