// The files of the web line's page, built into the program.
#pragma once

#include <string_view>

namespace platform {

struct WebAsset {
  std::string_view path;  // "/", "/xterm.js"
  std::string_view type;  // the Content-Type
  std::string_view body;
};

// The file served at `path` (query left off), or null.
const WebAsset* FindWebAsset(std::string_view path);

}  // namespace platform
