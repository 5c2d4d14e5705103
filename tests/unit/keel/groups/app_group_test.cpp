/*
 * Checks what the app group tells a page about the program, and how the type of the installed
 * package is worked out. The group is built from a Context, a FakeEnvironment and an EventHub, and
 * commands are sent to it through call. The bundle type depends on the environment and on the
 * executable's path: the BundleType and WindowsBundleType tables call bundle_type directly, and
 * one test goes through the group to show that the configured packages reach it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  // The group needs a hub, but no event is emitted here, so the delivery callback merely reports
  // success.
  keel::groups::EventHub hub{[](auto, auto, const auto&) { return true; }};
  auto app = keel::groups::make_app_group(context, env, hub);

  EXPECT_EQ(value_of(call(*app, "version")), "1.0.0");
  EXPECT_EQ(value_of(call(*app, "name")), "Corvane");
  EXPECT_EQ(value_of(call(*app, "identifier")), "dev.corvane.app");
  EXPECT_EQ(value_of(call(*app, "shell_version")), keel::kShellVersion);
  // The shell version has to be a valid semantic version itself, not just equal to what the
  // command returns.
  EXPECT_TRUE(keel::SemVer::parse(keel::kShellVersion));
  EXPECT_EQ(value_of(call(*app, "supports_multiple_windows")), true);
  // The build made no package, so the program is none.
  EXPECT_EQ(value_of(call(*app, "bundle_type")), json());
  EXPECT_EQ(error_of(call(*app, "app_hide")),
            "plugin:app|app_hide: not supported on this platform");
}

TEST(BundleType, FromTheEnvironmentOrWhereTheBuildsPackagePutsTheExecutable) {
  const std::vector<keel::PackagedExecutable> deb = {{"deb", "/usr/bin/corvane"}};
  struct Case {
    // Becomes the APPIMAGE variable. When set it decides first, so the last row gives "appimage"
    // although its executable path also matches the deb entry.
    std::optional<std::string> appimage;
    std::optional<std::string> executable;
    std::vector<keel::PackagedExecutable> packaged;
    std::optional<std::string> expected;
  } cases[] = {
      {std::nullopt, "/usr/bin/corvane", deb, "deb"},
      // Anywhere else it is not the package's copy, even one path apart.
      {std::nullopt, "/usr/bin/corvan", deb, std::nullopt},
      {std::nullopt, "/usr/local/bin/corvane", deb, std::nullopt},
      {std::nullopt, "/home/ann/build/src/corvane", deb, std::nullopt},
      {std::nullopt, std::nullopt, deb, std::nullopt},
      // A build that makes no package never claims to be one.
      {std::nullopt, "/usr/bin/corvane", {}, std::nullopt},
      {"/home/ann/Corvane.AppImage", "/tmp/.mount_Corvane/usr/bin/corvane", deb, "appimage"},
      // An AppImage made from the package's files runs that executable from its own mount.
      {"/home/ann/Corvane.AppImage", "/usr/bin/corvane", deb, "appimage"},
  };
  for (const auto& c : cases) {
    FakeEnvironment env;
    if (c.appimage) env.variables["APPIMAGE"] = *c.appimage;
    env.program = c.executable;
    // The path style is passed explicitly, so the comparison does not depend on the system that
    // runs the test.
    EXPECT_EQ(keel::places::bundle_type(env, "dev.corvane.app", c.packaged,
                                        keel::places::paths::PathStyle::posix),
              c.expected)
        << c.executable.value_or("(unknown)");
  }
}

TEST(BundleType, TheAppGroupAnswersThePackagesType) {
  keel::Context context;
  // The package list comes from the configuration here, whereas the table above hands it to
  // bundle_type directly.
  context.config.bundle.packaged_executables = {{"deb", "/usr/bin/corvane"}};
  FakeEnvironment env;
  env.program = "/usr/bin/corvane";
  keel::groups::EventHub hub{[](auto, auto, const auto&) { return true; }};
  auto app = keel::groups::make_app_group(context, env, hub);
  EXPECT_EQ(value_of(call(*app, "bundle_type")), "deb");
}

// The per-user installer records where it put the program; a copy elsewhere is no install.
TEST(WindowsBundleType, TheInstallersWhenRunFromWhereItInstalled) {
  FakeEnvironment env;
  // The fake registry joins key path and value name with a bar. The key ends in the identifier, so
  // a program with another identifier finds no install location.
  const std::string key =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dev.corvane.app|InstallLocation";
  // Holds env by reference, so each call sees the program and registry values set just before it.
  // The package list is empty, which leaves the recorded install location as the source of "nsis".
  auto type = [&env](std::string_view identifier = "dev.corvane.app") {
    return keel::places::bundle_type(env, identifier, {}, keel::places::paths::PathStyle::windows);
  };
  env.program = "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane\\corvane.exe";
  EXPECT_EQ(type(), std::nullopt);
  env.registry[key] = "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane";
  EXPECT_EQ(type(), "nsis");
  // Windows paths are compared without regard to case, and forward slashes count as backslashes.
  env.program = "c:/users/ANN/AppData/Local/Programs/Corvane/corvane.exe";
  EXPECT_EQ(type(), "nsis");
  EXPECT_EQ(type("dev.corvane.other"), std::nullopt);
  EXPECT_EQ(type("..\\dev.corvane.app"), std::nullopt);
  // The executable must sit directly in the recorded folder: a copy in its bin subfolder does not
  // count, nor does a bare file name without a folder.
  for (const char* elsewhere :
       {"C:\\Users\\ann\\Downloads\\corvane.exe",
        "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane\\bin\\corvane.exe", "corvane.exe"}) {
    env.program = elsewhere;
    EXPECT_EQ(type(), std::nullopt) << elsewhere;
  }
}

}  // namespace
