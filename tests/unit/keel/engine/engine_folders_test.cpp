#include "engine/engine_folders.hpp"

#include <gtest/gtest.h>

#include "../places/fake_environment.hpp"

namespace {

using keel::engine::EngineFolders;

TEST(EngineFolders, AreTheAppDataAndCacheFolders) {
  FakeEnvironment env;
  env.variables["HOME"] = "/home/ann";
  auto folders = keel::engine::engine_folders(env, "dev.corvane.app");
  ASSERT_TRUE(std::holds_alternative<EngineFolders>(folders));
  EXPECT_EQ(std::get<EngineFolders>(folders).data, "/home/ann/.local/share/dev.corvane.app");
  EXPECT_EQ(std::get<EngineFolders>(folders).cache, "/home/ann/.cache/dev.corvane.app");

  env.variables["XDG_DATA_HOME"] = "/srv/data/";
  env.variables["XDG_CACHE_HOME"] = "relative/is/ignored";
  folders = keel::engine::engine_folders(env, "dev.corvane.app");
  ASSERT_TRUE(std::holds_alternative<EngineFolders>(folders));
  EXPECT_EQ(std::get<EngineFolders>(folders).data, "/srv/data/dev.corvane.app");
  EXPECT_EQ(std::get<EngineFolders>(folders).cache, "/home/ann/.cache/dev.corvane.app");
}

TEST(EngineFolders, FailClearlyWhenNoFolderCanBeNamed) {
  struct Case {
    const char* home;
    const char* identifier;
    const char* error;
  } cases[] = {
      {"/home/ann", "../elsewhere", "cannot name a folder"},
      {"/home/ann", "a/b", "cannot name a folder"},
      {"/home/ann", "..", "cannot name a folder"},
      {"/home/ann", "", "cannot name a folder"},
      {nullptr, "dev.corvane.app", "HOME is not set"},
  };
  for (const auto& c : cases) {
    FakeEnvironment env;
    if (c.home) env.variables["HOME"] = c.home;
    auto folders = keel::engine::engine_folders(env, c.identifier);
    ASSERT_TRUE(std::holds_alternative<keel::Error>(folders)) << c.identifier;
    EXPECT_NE(std::get<keel::Error>(folders).description.find(c.error), std::string::npos)
        << std::get<keel::Error>(folders).description;
  }
}

}  // namespace
