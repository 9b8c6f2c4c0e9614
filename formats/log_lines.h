// Lines of ACTIVITY.LOG and NEWUSER.LOG.
#pragma once

#include <string>
#include <string_view>

namespace formats {

// Every line is one line whatever the caller typed: CR, LF and Ctrl-Z in
// the parts are written as spaces, other control bytes are dropped (LogText).

// date, space, time, event text (which begins with its own space), value, CR LF.
std::string ActivityLine(std::string_view date, std::string_view time,
                         std::string_view event, std::string_view value = {});
// One "*" per byte of a secret, for the events that carry a password.
std::string Masked(std::string_view secret);
// date, space, time, "*", name, "*", phone, CR LF.
std::string NewUserLine(std::string_view date, std::string_view time,
                        std::string_view name, std::string_view phone);

}  // namespace formats
