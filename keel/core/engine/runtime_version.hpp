#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keel::engine {

// A WebView2 runtime's version, four numbers as its updater writes them ("120.0.2210.91").
struct RuntimeVersion {
  std::array<uint32_t, 4> parts{};

  // Nothing unless the text is exactly four dot-separated decimal numbers.
  static std::optional<RuntimeVersion> parse(std::string_view text);
  std::string to_string() const;

  friend auto operator<=>(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// The oldest runtime keel runs on. keel needs the iframes' bridge (ICoreWebView2_4's
// FrameCreated and ICoreWebView2Frame2's messages), downloads it asks about (ICoreWebView2_4's
// DownloadStarting) and the trimmed context menu (ICoreWebView2_11's ContextMenuRequested),
// which came last, with SDK 1.0.1185.39: the runtime of that SDK, 100.0.1185.39. What newer
// runtimes add it uses where present (the resource filter for every iframe of ICoreWebView2_22,
// nested iframes through ICoreWebView2Frame7, permission answers kept out of the profile).
inline constexpr RuntimeVersion kOldestRuntime{{100, 0, 1185, 39}};

}  // namespace keel::engine
