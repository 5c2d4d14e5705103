/*
 * Checks where the web engine's data and cache are placed for a given environment and program
 * identifier. engine_folders answers with either EngineFolders or an Error, so the tests assert
 * which alternative is held before reading it. Called without a style, it is expected to give two
 * folders below the home or XDG folders; with the Windows style, both fields name one folder.
 */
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

  // The trailing slash is absorbed when the identifier is appended, giving
  // /srv/data/dev.corvane.app with a single separator.
  env.variables["XDG_DATA_HOME"] = "/srv/data/";
  // The XDG rules call for absolute paths, so a relative one counts as unset and the cache stays
  // below HOME.
  env.variables["XDG_CACHE_HOME"] = "relative/is/ignored";
  folders = keel::engine::engine_folders(env, "dev.corvane.app");
  ASSERT_TRUE(std::holds_alternative<EngineFolders>(folders));
  EXPECT_EQ(std::get<EngineFolders>(folders).data, "/srv/data/dev.corvane.app");
  EXPECT_EQ(std::get<EngineFolders>(folders).cache, "/home/ann/.cache/dev.corvane.app");
}

TEST(EngineFolders, FailClearlyWhenNoFolderCanBeNamed) {
  struct Case {
    // Null leaves HOME out of the environment altogether. That row uses a valid identifier, so its
    // error can only come from the missing home.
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
    // A fresh environment per row keeps one row's HOME from reaching the row that needs it unset.
    FakeEnvironment env;
    if (c.home) env.variables["HOME"] = c.home;
    auto folders = keel::engine::engine_folders(env, c.identifier);
    ASSERT_TRUE(std::holds_alternative<keel::Error>(folders)) << c.identifier;
    EXPECT_NE(std::get<keel::Error>(folders).description.find(c.error), std::string::npos)
        << std::get<keel::Error>(folders).description;
  }
}

// On Windows the engine keeps data and cache in one folder, which pages find below
// "appLocalData".
TEST(EngineFolders, OnWindowsAreOneFolderBelowTheLocalAppData) {
  FakeEnvironment env;
  env.known_folders[keel::system::KnownFolder::local_app_data] = "C:\\Users\\a\\AppData\\Local";
  auto windows = keel::places::paths::PathStyle::windows;
  auto folders = keel::engine::engine_folders(env, "com.example.corvane", windows);
  ASSERT_TRUE(std::holds_alternative<EngineFolders>(folders));
  const char* expected = "C:\\Users\\a\\AppData\\Local\\com.example.corvane\\EBWebView";
  EXPECT_EQ(std::get<EngineFolders>(folders).data, expected);
  EXPECT_EQ(std::get<EngineFolders>(folders).cache, expected);

  // A path that climbs out, a reserved device name and a name with a colon: the Windows style must
  // refuse them even though the local folder is known.
  for (const char* identifier : {"..\\evil", "CON", "a:b"}) {
    folders = keel::engine::engine_folders(env, identifier, windows);
    ASSERT_TRUE(std::holds_alternative<keel::Error>(folders)) << identifier;
    EXPECT_EQ(std::get<keel::Error>(folders).description,
              "cannot place the web engine's data: the identifier \"" + std::string(identifier) +
                  "\" cannot name a folder");
  }
  // The identifier is valid, so the error must come from the missing known folder.
  env.known_folders.clear();
  folders = keel::engine::engine_folders(env, "app", windows);
  ASSERT_TRUE(std::holds_alternative<keel::Error>(folders));
  EXPECT_EQ(std::get<keel::Error>(folders).description,
            "cannot place the web engine's data: Windows names no local application data folder "
            "for this user");
}

}  // namespace
