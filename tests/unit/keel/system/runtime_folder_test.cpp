#include "system/runtime_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using keel::WebEngineInstall;
using Kind = keel::WebEngineInstall::Kind;

TEST(RuntimeFolder, FixedFolderIsJoinedOntoTheExecutablesFolder) {
  const std::filesystem::path exe = "/opt/corvane/corvane";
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

class RuntimeFolderVariable : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(keel::system::kWebEngineFolderVariable); }
  void TearDown() override { unsetenv(keel::system::kWebEngineFolderVariable); }
  static const char* value() { return std::getenv(keel::system::kWebEngineFolderVariable); }
};

TEST_F(RuntimeFolderVariable, LeftUntouchedWithoutAFixedFolder) {
  WebEngineInstall install;  // the compiled-in mode
  EXPECT_FALSE(keel::system::apply_fixed_runtime_folder(install));
  EXPECT_EQ(value(), nullptr);

  setenv(keel::system::kWebEngineFolderVariable, "C:\\present", 1);
  EXPECT_FALSE(keel::system::apply_fixed_runtime_folder(install));
  EXPECT_STREQ(value(), "C:\\present");
}

TEST_F(RuntimeFolderVariable, SetForRelativeAndAbsoluteFolders) {
  auto exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  EXPECT_FALSE(keel::system::apply_fixed_runtime_folder({Kind::fixed_runtime, "engine"}));
  EXPECT_EQ(std::string(value()), (exe_dir / "engine").string());

  EXPECT_FALSE(keel::system::apply_fixed_runtime_folder({Kind::fixed_runtime, "/srv/engine"}));
  EXPECT_STREQ(value(), "/srv/engine");
}

}  // namespace
