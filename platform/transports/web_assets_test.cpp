/*
 * Checks the lookup of the terminal page's built-in parts: the page and the parts it refers to
 * must be found, and paths outside them must give null.
 */
#include "platform/transports/web_assets.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The page names its parts by these paths, and each is built in whole.
TEST(WebAssets, ThePageAndEveryPartItNamesAreBuiltIn) {
  const WebAsset* page = FindWebAsset("/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, "text/html; charset=utf-8");
  EXPECT_EQ(FindWebAsset("/index.html"), page);
  const std::string html(page->body);
  for (const char* part : {"xterm.css", "xterm.js", "addon-canvas.js", "terminal.js"}) {
    // The page must quote the bare name, without a leading slash, while the lookup takes it with
    // one.
    EXPECT_NE(html.find(std::string("\"") + part + "\""), std::string::npos) << part;
    const WebAsset* asset = FindWebAsset(std::string("/") + part);
    ASSERT_NE(asset, nullptr) << part;
    EXPECT_GT(asset->body.size(), 100u) << part;
  }
  EXPECT_NE(FindWebAsset("/xterm.js")->body.find("Terminal"), std::string::npos);
}

TEST(WebAssets, NothingElseIsServed) {
  // The lookup is exact: an empty path or a change of case finds nothing.
  for (const char* path : {"/call", "/../etc/passwd", "/package.json", "", "/XTERM.JS"}) {
    EXPECT_EQ(FindWebAsset(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace platform
