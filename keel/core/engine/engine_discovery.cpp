/*
 * Finds a WebView2 runtime whose library is really on disk, and words the messages for when there
 * is none. A folder named by the configuration or the environment decides the outcome alone;
 * otherwise the registry is searched and the first entry to pass every check wins. A failed search
 * hands on the too-old version it met in NoEngine, from which both message functions choose their
 * text.
 */
#include "engine/engine_discovery.hpp"

#include <array>

#include "engine/runtime_version.hpp"
#include "system/runtime_folder.hpp"

namespace keel::engine {
namespace {

// The updater's application ids of the engine's channels, stable first.
constexpr std::array<std::string_view, 4> kChannels = {
    "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // stable runtime
    "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    "{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};

bool is_installed_version(const std::optional<std::string>& version) {
  return version && !version->empty() && *version != "0.0.0.0";
}

}  // namespace

std::string engine_library(std::string_view folder) {
  std::string path(folder);
  // "C:\rt" and "C:\rt\" give the same path; an empty folder gets no separator, which would make
  // the path start at the drive's root.
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + "EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

std::variant<EngineInstallation, NoEngine> find_engine(
    const EngineProbe& probe, const std::optional<std::string>& configured_folder) {
  // A configured folder keeps the environment from being asked even when it is empty, and an empty
  // name leads on to the registry search.
  auto named =
      configured_folder ? configured_folder : probe.environment(system::kWebEngineFolderVariable);
  if (named && !named->empty()) {
    // There is no falling back to an installed runtime when the named folder lacks the library.
    if (!probe.file_exists(engine_library(*named))) return NoEngine{};
    // The version stays empty: a fixed folder is not held to kOldestRuntime here.
    return EngineInstallation{EngineInstallation::Kind::fixed_folder, *named, ""};
  }
  NoEngine lack;
  for (auto channel : kChannels) {
    // The channel outranks the hive, so a user's own stable runtime is taken before a machine-wide
    // beta.
    for (auto hive : {RegistryHive::machine, RegistryHive::user}) {
      auto client = "Microsoft\\EdgeUpdate\\Clients\\" + std::string(channel);
      auto version = probe.registry_string(hive, client, "pv");
      if (!is_installed_version(version)) continue;
      auto state = "Microsoft\\EdgeUpdate\\ClientState\\" + std::string(channel);
      auto folder = probe.registry_string(hive, state, "EBWebView");
      // Checked before the version, so that only a runtime present on disk can be reported as too
      // old.
      if (!folder || folder->empty() || !probe.file_exists(engine_library(*folder))) continue;
      // A version the updater would not write is no runtime it installed.
      auto parsed = RuntimeVersion::parse(*version);
      if (!parsed) continue;
      if (*parsed < kOldestRuntime) {
        // The first one found is kept, from the most stable channel, while the search goes on for
        // a newer runtime.
        if (!lack.too_old) lack.too_old = *version;
        continue;
      }
      return EngineInstallation{EngineInstallation::Kind::installed, *folder, *version};
    }
  }
  return lack;
}

std::string missing_engine_message(const NoEngine& lack) {
  // The address serves as both the target and the visible text, so it can still be read where the
  // markup is not rendered.
  std::string link = "<A HREF=\"" + std::string(kEngineDownloadUrl) + "\">" +
                     std::string(kEngineDownloadUrl) + "</A>";
  if (lack.too_old) {
    return "The WebView2 Runtime on this computer is too old: version " + *lack.too_old +
           " is installed, and this program needs " + kOldestRuntime.to_string() +
           " or newer.\n\nUpdate it, or download the current one from " + link;
  }
  return "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from " +
         link +
         "\n\nYou may have it installed on another user account, but it is not available for this "
         "one.";
}

// Tells the same two cases apart as the message above, but without advice or link markup.
std::string missing_engine_error(const NoEngine& lack) {
  if (lack.too_old) {
    return "The WebView2 Runtime is too old: version " + *lack.too_old + " is installed, " +
           kOldestRuntime.to_string() + " or newer is needed";
  }
  return "Could not find the WebView2 Runtime";
}

}  // namespace keel::engine
