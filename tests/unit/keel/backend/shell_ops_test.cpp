/*
 * Checks the answers a shell gives for features its platform lacks: an error whose text names the
 * feature. The operations return that error as an optional, while image decoding returns it as one
 * side of a variant.
 */
#include "backend/shell_ops.hpp"

#include <gtest/gtest.h>

#include "../groups/no_shell.hpp"

namespace {

// The base's own answers, called past NoShell's overrides: what a backend gets for a feature
// it does not write.
TEST(ShellOps, WhatADesktopLacksAnswersThatThisPlatformDoesNotSupportIt) {
  NoShell shell;
  const keel::MenuEntry menu;
  const std::vector<std::pair<std::optional<keel::Error>, std::string>> cases{
      {shell.ShellOps::toggle_devtools("main"),
       "not supported on this platform: the developer tools"},
      {shell.ShellOps::set_window_menu("main", menu), "not supported on this platform: menu bars"},
      {shell.ShellOps::popup_menu("main", menu, std::nullopt),
       "not supported on this platform: pop-up menus"},
      {shell.ShellOps::show_tray(keel::TrayEntry{}), "not supported on this platform: tray icons"},
  };
  for (const auto& [error, text] : cases) {
    // The assertion ends the test here, because reading the description of an empty optional would
    // be undefined.
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->description, text);
  }
  auto decoded = shell.ShellOps::decode_image({}, keel::ImageBounds{});
  // Without this check std::get would throw on a decoded image.
  ASSERT_TRUE(std::holds_alternative<keel::Error>(decoded));
  EXPECT_EQ(std::get<keel::Error>(decoded).description,
            "not supported on this platform: decoding image files");
}

}  // namespace
