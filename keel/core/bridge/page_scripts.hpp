#pragma once

// Header-only: the bridge's web extension, which builds without keel_core, runs them too.

#include <string>
#include <string_view>

namespace keel::bridge {

// The name of the window's property that holds the bridge, which page scripts call it by.
inline constexpr char kBridgeGlobal[] = "__keel_bridge__";

// The plug-ins' page scripts run in every document after the bridge, in plug-in order, each on
// its own: what one throws goes to the page's console and stops neither the bridge nor the
// others. This is `script` made to run so, alone or one after another in a longer script.
inline std::string isolated_page_script(std::string_view script) {
  return "try {\n" + std::string(script) + "\n} catch (error) {\n  console.error(error);\n}\n";
}

}  // namespace keel::bridge
