/*
 * Checks how the folder of a fixed web engine follows from the install settings, and that looking
 * it up leaves the process environment alone. One function is given the executable's path and the
 * other finds it for itself, so the first is tested on made-up paths and the second against the
 * running test binary.
 */
#include "system/runtime_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using keel::WebEngineInstall;
using Kind = keel::WebEngineInstall::Kind;

TEST(RuntimeFolder, FixedFolderIsJoinedOntoTheExecutablesFolder) {
  const std::filesystem::path exe = "/opt/corvane/corvane";
  // A relative folder needs the executable's path and gives nothing without it; an absolute one
  // replaces the left side of the join and needs none. The ".." is kept as written. The other
  // install kinds give no folder, even with a path set.
  struct Case {
    WebEngineInstall install;
    std::optional<std::filesystem::path> executable;
    std::optional<std::filesystem::path> expected;
  } cases[] = {
      {{Kind::fixed_runtime, "engine"}, exe, "/opt/corvane/engine"},
      {{Kind::fixed_runtime, "../shared/engine"}, exe, "/opt/corvane/../shared/engine"},
      {{Kind::fixed_runtime, "/srv/engine"}, exe, "/srv/engine"},
      {{Kind::fixed_runtime, "/srv/engine"}, std::nullopt, "/srv/engine"},
      {{Kind::fixed_runtime, "engine"}, std::nullopt, std::nullopt},
      {{Kind::download_bootstrapper, ""}, exe, std::nullopt},
      {{Kind::offline_installer, "engine"}, exe, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keel::system::fixed_runtime_folder(c.install, c.executable), c.expected)
        << c.install.fixed_runtime_path;
  }
}

class ConfiguredRuntimeFolder : public ::testing::Test {
 protected:
  // Cleared before and after, so a value from the caller's shell cannot leak in and one set here
  // cannot reach later tests.
  void SetUp() override { unsetenv(keel::system::kWebEngineFolderVariable); }
  void TearDown() override { unsetenv(keel::system::kWebEngineFolderVariable); }
  static const char* variable() { return std::getenv(keel::system::kWebEngineFolderVariable); }
};

TEST_F(ConfiguredRuntimeFolder, IsHandedOverAndNeverPutIntoTheEnvironment) {
  // On Linux this link names the running program.
  auto exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  struct Case {
    WebEngineInstall install;
    std::optional<std::string> folder;
  } cases[] = {
      {{}, std::nullopt},  // the compiled-in mode
      {{Kind::fixed_runtime, "engine"}, (exe_dir / "engine").string()},
      {{Kind::fixed_runtime, "/srv/engine"}, "/srv/engine"},
  };
  // The environment as the user left it: without the variable, and with it.
  for (const char* before : {static_cast<const char*>(nullptr), "C:\\present"}) {
    for (const auto& c : cases) {
      // Nothing unsets the variable between rounds, so the round without it has to come first.
      if (before) setenv(keel::system::kWebEngineFolderVariable, before, 1);
      EXPECT_EQ(keel::system::configured_runtime_folder(c.install), c.folder)
          << c.install.fixed_runtime_path;
      if (before) {
        EXPECT_STREQ(variable(), before) << c.install.fixed_runtime_path;
      } else {
        EXPECT_EQ(variable(), nullptr) << c.install.fixed_runtime_path;
      }
    }
  }
}

}  // namespace
