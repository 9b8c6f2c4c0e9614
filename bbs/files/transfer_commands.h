// The command lines of the transfer driver: "DSZ " and XFERCMD, which
// names the protocol, the direction and the files.
#pragma once

#include <string>
#include <string_view>

namespace bbs {

inline constexpr std::string_view kDriverWord = "DSZ ";

// XFERCMD of a download under `protocol` X, Y or Z from `directory`:
// `names` holds each name followed by one space; only the first one gets
// the directory, the driver finds the rest in the current directory.
std::string DownloadCommand(char protocol, std::string_view directory, std::string_view names);
// XFERCMD of an upload under `protocol` X, Y or Z into `directory`; only
// X carries a name (`name`, possibly empty).
std::string UploadCommand(char protocol, std::string_view directory, std::string_view name);

}  // namespace bbs
