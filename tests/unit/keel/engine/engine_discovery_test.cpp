/*
 * Checks how a web engine is looked up on Windows and what is said when none fits, against a
 * machine faked in memory. A test fills a FakeSystem with registry values, variables and file
 * paths, then calls search or find, which wrap those maps in an EngineProbe and hand it to
 * find_engine along with the configured folder. The order under test is the configured folder,
 * then the variable, then the stable channel ahead of beta, with machine ahead of user within a
 * channel. The message tests build a NoEngine themselves and need no fake system.
 */
#include "engine/engine_discovery.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace keel::engine {
namespace {

constexpr const char* kStable = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const char* kBeta = "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";

// A system made of a few environment variables, registry values and files.
struct FakeSystem {
  std::map<std::string, std::string> environment;
  // Looked up by exact hive, key path and value name. Unlike the real registry this is
  // case-sensitive, so install has to spell the keys just as find_engine asks for them.
  std::map<std::tuple<RegistryHive, std::string, std::string>, std::string> registry;
  std::set<std::string> files;
  std::optional<std::string> configured;

  // Registers a runtime through two values in one hive: the version below Clients and the folder
  // below ClientState. Passing false for with_library leaves both values pointing at a folder that
  // holds no engine, as after an incomplete removal.
  void install(RegistryHive hive, const std::string& channel, const std::string& version,
               const std::string& folder, bool with_library = true) {
    registry[{hive, "Microsoft\\EdgeUpdate\\Clients\\" + channel, "pv"}] = version;
    registry[{hive, "Microsoft\\EdgeUpdate\\ClientState\\" + channel, "EBWebView"}] = folder;
    // The path comes from the same engine_library that the tests exercise; its literal form is
    // pinned separately in LibraryPathInsideAFolder.
    if (with_library) files.insert(engine_library(folder));
  }

  std::variant<EngineInstallation, NoEngine> search() const {
    // The callbacks read the maps through this, which is fine because the probe is a local that
    // ends with the call. A later change to the maps is seen by the next search.
    EngineProbe probe{[this](std::string_view name) -> std::optional<std::string> {
                        auto found = environment.find(std::string(name));
                        // A missing variable gives nullopt, while one set to an empty string is
                        // passed on as empty. Treating empty as unset is therefore left to
                        // find_engine, where the test can observe it.
                        if (found == environment.end()) return std::nullopt;
                        return found->second;
                      },
                      [this](RegistryHive hive, std::string_view key,
                             std::string_view value) -> std::optional<std::string> {
                        auto found = registry.find({hive, std::string(key), std::string(value)});
                        if (found == registry.end()) return std::nullopt;
                        return found->second;
                      },
                      [this](std::string_view path) { return files.contains(std::string(path)); }};
    return find_engine(probe, configured);
  }

  // Drops the reason held in NoEngine; a test that needs too_old has to call search instead.
  std::optional<EngineInstallation> find() const {
    auto found = search();
    if (auto* installation = std::get_if<EngineInstallation>(&found)) return *installation;
    return std::nullopt;
  }
};

TEST(EngineDiscovery, LibraryPathInsideAFolder) {
  EXPECT_EQ(engine_library("C:\\rt"), "C:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  // A trailing backslash must not be doubled, so both spellings of the folder give one path.
  EXPECT_EQ(engine_library("C:\\rt\\"), "C:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST(EngineDiscovery, NothingInstalledFindsNothing) {
  EXPECT_FALSE(FakeSystem{}.find());
}

TEST(EngineDiscovery, TheVariableNamesAFixedFolderAndDecidesAlone) {
  FakeSystem system;
  system.install(RegistryHive::machine, kStable, "120.0.1.2", "C:\\Installed\\120.0.1.2");
  system.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Fixed";
  // A usable stable runtime is registered at this point, so finding nothing proves that the lookup
  // stops at the variable's folder and does not fall back.
  EXPECT_FALSE(system.find()) << "a folder without the engine is not replaced";
  system.files.insert(engine_library("D:\\Fixed"));
  auto found = system.find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, EngineInstallation::Kind::fixed_folder);
  EXPECT_EQ(found->folder, "D:\\Fixed");
}

TEST(EngineDiscovery, TheConfiguredFolderDecidesBeforeTheVariable) {
  FakeSystem system;
  system.install(RegistryHive::machine, kStable, "120.0.1.2", "C:\\Installed\\120.0.1.2");
  system.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Fixed";
  system.files.insert(engine_library("D:\\Fixed"));
  system.configured = "E:\\Shipped";
  // Both the variable's folder and the installed runtime would work here. The configured folder
  // still ends the lookup, although it has no library yet.
  EXPECT_FALSE(system.find()) << "a folder without the engine is not replaced";
  system.files.insert(engine_library("E:\\Shipped"));
  auto found = system.find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, EngineInstallation::Kind::fixed_folder);
  EXPECT_EQ(found->folder, "E:\\Shipped");
}

TEST(EngineDiscovery, AnEmptyVariableCountsAsUnset) {
  FakeSystem system;
  system.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "";
  system.install(RegistryHive::user, kStable, "121.0.0.0", "C:\\User\\121.0.0.0");
  auto found = system.find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, EngineInstallation::Kind::installed);
}

TEST(EngineDiscovery, StableChannelFirstThenMachineBeforeUser) {
  FakeSystem system;
  system.install(RegistryHive::machine, kBeta, "125.0.0.0", "C:\\Beta\\125.0.0.0");
  system.install(RegistryHive::user, kStable, "120.0.0.0", "C:\\UserStable\\120.0.0.0");
  auto found = system.find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, "C:\\UserStable\\120.0.0.0");
  EXPECT_EQ(found->version, "120.0.0.0");

  system.install(RegistryHive::machine, kStable, "119.0.0.0", "C:\\MachineStable\\119.0.0.0");
  EXPECT_EQ(system.find()->folder, "C:\\MachineStable\\119.0.0.0");
}

TEST(EngineDiscovery, UnusableEntriesAreSkipped) {
  for (std::string version : {"", "0.0.0.0"}) {
    FakeSystem system;
    // The library file does exist in this fake, so the version value alone must cause the refusal.
    system.install(RegistryHive::machine, kStable, version, "C:\\Gone");
    EXPECT_FALSE(system.find()) << "version '" << version << "'";
  }
  FakeSystem system;
  system.install(RegistryHive::machine, kStable, "120.0.0.0", "C:\\Removed", false);
  system.install(RegistryHive::machine, kBeta, "125.0.0.0", "C:\\Beta\\125.0.0.0");
  auto found = system.find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, "C:\\Beta\\125.0.0.0") << "a runtime without its library is skipped";
}

TEST(EngineDiscovery, RuntimesOlderThanTheOldestSupportedAreSkipped) {
  // Installed runtimes, stable then beta, and what is found: the folder used, or the version
  // named as too old.
  struct Case {
    // An empty string means that the channel is not installed at all, so no registry values are
    // written for it.
    std::string stable, beta;
    // When both channels are too old, the first one looked at is named: 99.0.1150.55 for stable,
    // not beta's 98.0.1108.43. A version without exactly four numbers is skipped without being
    // reported as too old, so both fields stay empty.
    std::optional<std::string> used, too_old;
  } cases[] = {
      {"100.0.1185.39", "", "C:\\Stable", std::nullopt},
      {"100.0.1185.38", "", std::nullopt, "100.0.1185.38"},
      {"99.0.1150.55", "", std::nullopt, "99.0.1150.55"},
      {"99.0.1150.55", "131.0.2903.70", "C:\\Beta", std::nullopt},
      {"99.0.1150.55", "98.0.1108.43", std::nullopt, "99.0.1150.55"},
      {"143.0.3650.80", "", "C:\\Stable", std::nullopt},
      {"120.0.2210", "", std::nullopt, std::nullopt},
      {"120.0.2210.91.1", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeSystem system;
    if (!c.stable.empty()) system.install(RegistryHive::machine, kStable, c.stable, "C:\\Stable");
    if (!c.beta.empty()) system.install(RegistryHive::user, kBeta, c.beta, "C:\\Beta");
    auto found = system.search();
    auto* installation = std::get_if<EngineInstallation>(&found);
    auto* lack = std::get_if<NoEngine>(&found);
    // get_if gives null for the alternative not held, so a row with a folder also proves that no
    // old version is reported, as with 99.0.1150.55 beside a usable beta.
    EXPECT_EQ(installation ? std::optional(installation->folder) : std::nullopt, c.used)
        << c.stable << " " << c.beta;
    EXPECT_EQ(lack ? lack->too_old : std::nullopt, c.too_old) << c.stable << " " << c.beta;
  }
}

TEST(EngineDiscovery, ATooOldRuntimeIsSaidSoWithBothVersions) {
  // A filled too_old selects the wording that names both versions. The long message carries link
  // markup, while the error is a single line of plain text.
  NoEngine lack{"99.0.1150.55"};
  EXPECT_EQ(missing_engine_message(lack),
            "The WebView2 Runtime on this computer is too old: version 99.0.1150.55 is "
            "installed, and this program needs 100.0.1185.39 or newer.\n\n"
            "Update it, or download the current one from <A "
            "HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/microsoft-edge/webview2/</A>");
  EXPECT_EQ(missing_engine_error(lack),
            "The WebView2 Runtime is too old: version 99.0.1150.55 is installed, 100.0.1185.39 "
            "or newer is needed");
  EXPECT_EQ(missing_engine_error(NoEngine{}), "Could not find the WebView2 Runtime");
}

TEST(EngineDiscovery, MissingEngineMessageHasItsThreeParagraphsAndTheLink) {
  EXPECT_EQ(missing_engine_message(NoEngine{}),
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from <A "
            "HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/microsoft-edge/webview2/</A>\n\n"
            "You may have it installed on another user account, but it is not available for "
            "this one.");
}

}  // namespace
}  // namespace keel::engine
