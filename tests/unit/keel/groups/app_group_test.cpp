#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../places/fake_environment.hpp"
#include "group_calls.hpp"
#include "groups/groups.hpp"
#include "groups/shell_version.hpp"
#include "places/bundle_type.hpp"

namespace {

using nlohmann::json;

TEST(AppGroup, AnswersTheProgramsIdentity) {
  keel::Context context;
  context.package.name = "Corvane";
  context.package.version = *keel::SemVer::parse("1.0.0");
  context.config.identifier = "dev.corvane.app";
  FakeEnvironment env;
  keel::groups::EventHub hub{[](auto, auto, const auto&) { return true; }};
  auto app = keel::groups::make_app_group(context, env, hub);

  EXPECT_EQ(value_of(call(*app, "version")), "1.0.0");
  EXPECT_EQ(value_of(call(*app, "name")), "Corvane");
  EXPECT_EQ(value_of(call(*app, "identifier")), "dev.corvane.app");
  EXPECT_EQ(value_of(call(*app, "shell_version")), keel::kShellVersion);
  EXPECT_TRUE(keel::SemVer::parse(keel::kShellVersion));
  EXPECT_EQ(value_of(call(*app, "supports_multiple_windows")), true);
  // A program outside /usr and /opt comes from no package.
  EXPECT_EQ(value_of(call(*app, "bundle_type")), json());
  EXPECT_EQ(error_of(call(*app, "app_hide")),
            "plugin:app|app_hide: not supported on this platform");
}

class BundleType : public ::testing::Test {
 protected:
  BundleType() {
    std::filesystem::create_directories(info);
    write("coreutils.list", "/.\n/usr\n/usr/bin\n/usr/bin/ls\n");
    write("corvane.list", "/.\n/usr/bin\n/usr/bin/corvane\n/usr/share/corvane/x\n");
    write("corvane.md5sums", "0 /usr/bin/elsewhere\n");
  }
  ~BundleType() override { std::filesystem::remove_all(info); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(info / name) << text;
  }
  std::optional<std::string> type() {
    return keel::places::bundle_type(env, "dev.corvane.app", keel::places::paths::PathStyle::posix,
                                     info);
  }

  std::filesystem::path info =
      std::filesystem::temp_directory_path() / ("keel-dpkg-" + std::to_string(getpid()));
  FakeEnvironment env;
};

TEST_F(BundleType, DebWhenAPackageListsTheExecutable) {
  env.program = "/usr/bin/corvane";
  EXPECT_EQ(type(), "deb");
  for (const char* elsewhere :
       {"/usr/bin/corvan", "/usr/bin/elsewhere", "/usr/share/corvane", "/home/ann/build/corvane"}) {
    env.program = elsewhere;
    EXPECT_EQ(type(), std::nullopt) << elsewhere;
  }
  env.program.reset();
  EXPECT_EQ(type(), std::nullopt);
}

TEST_F(BundleType, AppImageWhenItsRuntimeSaysSo) {
  env.variables["APPIMAGE"] = "/home/ann/Corvane.AppImage";
  env.program = "/tmp/.mount_Corvane/usr/bin/corvane";
  EXPECT_EQ(type(), "appimage");
}

// The per-user installer records where it put the program; a copy elsewhere is no install.
TEST(WindowsBundleType, TheInstallersWhenRunFromWhereItInstalled) {
  FakeEnvironment env;
  const std::string key =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dev.corvane.app|InstallLocation";
  auto type = [&env](std::string_view identifier = "dev.corvane.app") {
    return keel::places::bundle_type(env, identifier, keel::places::paths::PathStyle::windows);
  };
  env.program = "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane\\corvane.exe";
  EXPECT_EQ(type(), std::nullopt);
  env.registry[key] = "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane";
  EXPECT_EQ(type(), "nsis");
  env.program = "c:/users/ANN/AppData/Local/Programs/Corvane/corvane.exe";
  EXPECT_EQ(type(), "nsis");
  EXPECT_EQ(type("dev.corvane.other"), std::nullopt);
  EXPECT_EQ(type("..\\dev.corvane.app"), std::nullopt);
  for (const char* elsewhere :
       {"C:\\Users\\ann\\Downloads\\corvane.exe",
        "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane\\bin\\corvane.exe", "corvane.exe"}) {
    env.program = elsewhere;
    EXPECT_EQ(type(), std::nullopt) << elsewhere;
  }
}

}  // namespace
