#include "builtin_groups.hpp"

#include <gtest/gtest.h>

#include <set>

#include "groups/command_group.hpp"
#include "groups/group_calls.hpp"
#include "groups/no_shell.hpp"
#include "places/fake_environment.hpp"

namespace {

using nlohmann::json;

class BuiltinGroups : public ::testing::Test {
 protected:
  keel::Plugin& group(std::string_view name) {
    for (auto& group : groups) {
      if (group->name() == name) return *group;
    }
    throw std::runtime_error("no group " + std::string(name));
  }

  keel::Context context;
  NoShell shell;
  FakeEnvironment env;
  keel::groups::EventHub events{[](auto, auto, const auto&) { return true; }};
  keel::groups::ResourceTable resources;
  keel::groups::ChannelTable channels;
  std::vector<std::unique_ptr<keel::Plugin>> groups =
      keel::groups::make_builtin_groups({context, shell, env, events, resources, channels});
};

TEST_F(BuiltinGroups, RegisterInTheShellsOrder) {
  std::vector<std::string> names;
  for (const auto& group : groups)
    names.emplace_back(group->name());
  EXPECT_EQ(names, (std::vector<std::string>{"path", "event", "window", "webview", "app",
                                             "resources", "image", "menu", "__keel", "tray"}));
}

// A desktop without a notification area: the tray says so rather than pretending.
TEST_F(BuiltinGroups, TrayIconsNeedANotificationArea) {
  EXPECT_EQ(error_of(call(group("tray"), "new", json{{"tooltip", "Corvane"}})),
            "plugin:tray|new: no notification area");
  EXPECT_EQ(value_of(call(group("tray"), "get_by_id", json{{"id", "tray-1"}})), json());
}

// The grant check admits only a group's vocabulary: a handler outside it could never be called,
// and a listed command must still get an answer.
TEST_F(BuiltinGroups, AnswerExactlyTheCommandsTheyList) {
  ASSERT_EQ(keel::groups::builtin_vocabularies().size(), groups.size() - 1);  // all but __keel
  for (const auto* vocabulary : keel::groups::builtin_vocabularies()) {
    ASSERT_TRUE(vocabulary->plugin.starts_with("core:"));
    auto* commands =
        dynamic_cast<keel::groups::CommandGroup*>(&group(vocabulary->plugin.substr(5)));
    ASSERT_NE(commands, nullptr) << vocabulary->plugin;
    std::set<std::string_view> listed(vocabulary->commands.begin(), vocabulary->commands.end());
    for (auto handled : commands->command_names()) {
      EXPECT_TRUE(listed.contains(handled))
          << vocabulary->plugin << " answers unlisted " << handled;
    }
    for (auto command : vocabulary->commands) {
      auto response = call(*commands, command, json::object());
      EXPECT_NE(response.value, "no reply") << vocabulary->plugin << "|" << command;
    }
  }
}

// The default sets are what the program grants its own pages. On this platform every command in
// them answers for real: the 94 keys granted to local content but the opener's 2.
TEST_F(BuiltinGroups, EveryCommandOfTheDefaultSetsAnswers) {
  size_t answered = 0;
  for (const auto* vocabulary : keel::groups::builtin_vocabularies()) {
    for (auto command : vocabulary->default_commands) {
      auto answer = error_of(call(group(vocabulary->plugin.substr(5)), command, json::object()));
      EXPECT_FALSE(answer.ends_with(": not supported on this platform"))
          << vocabulary->plugin << "|" << command << ": " << answer;
      ++answered;
    }
  }
  EXPECT_EQ(answered, 92u);
}

TEST_F(BuiltinGroups, ArgumentsMustBeAJsonObject) {
  auto& path = group("path");
  EXPECT_EQ(error_of(call(path, "normalize", std::vector<uint8_t>{'a'})),
            "plugin:path|normalize: expects a JSON object of named arguments");
  EXPECT_EQ(error_of(call(path, "normalize", json::array({"a"}))),
            "plugin:path|normalize: expects a JSON object of named arguments");
  // No body at all is no arguments.
  EXPECT_EQ(error_of(call(path, "normalize")), "plugin:path|normalize: missing argument \"path\"");
  EXPECT_EQ(value_of(call(group("app"), "supports_multiple_windows", json())), true);
}

}  // namespace
