/*
 * Checks when the program should set the variable that turns the dmabuf renderer off: the table
 * expects "1" just where no render node is usable and the user has set nothing.
 */
#include "engine/renderer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(DmabufRenderer, IsTurnedOffOnlyWithoutARenderNodeAndNeverOverTheUsersSetting) {
  struct Case {
    const char* name;
    bool render_node_usable;
    // An empty string differs from nullopt: it is still the user's setting and is left alone, as
    // "0" is.
    std::optional<std::string_view> user_setting;
    std::optional<std::string> setting;  // what the program gives the variable; none: left alone
  };
  const Case cases[] = {
      {"no_render_node", false, std::nullopt, "1"},
      {"render_node", true, std::nullopt, std::nullopt},
      {"user_keeps_it_on_without_render_node", false, "0", std::nullopt},
      {"user_turns_it_off", true, "1", std::nullopt},
      {"user_sets_it_empty", false, "", std::nullopt},
      {"user_turns_it_off_without_render_node", false, "1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keel::engine::dmabuf_renderer_setting(c.render_node_usable, c.user_setting),
              c.setting)
        << c.name;
  }
}

}  // namespace
