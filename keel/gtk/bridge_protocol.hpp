#pragma once

// The messages between the UI process (gtk_backend.cpp) and the bridge's web extension
// (web_extension/bridge_extension.cpp), declared once for both: an edit on one side only would
// otherwise leave every delivery unanswered. GVariant type strings, and the same with "&s" where
// a side reads a string without copying it. No GLib here: the extension builds on its own.

#include <string_view>

namespace keel::gtk::protocol {

// Whether `read` is `type` with some strings borrowed ("&s" for "s").
constexpr bool reads_as(std::string_view type, std::string_view read) {
  size_t at = 0;
  for (char c : read) {
    if (c == '&') continue;
    if (at == type.size() || type[at] != c) return false;
    ++at;
  }
  return at == type.size();
}

// An event for a page callback, UI process to web process: the id of the frame that registered
// the listener, the origin its document had then, and the script that runs the callback.
inline constexpr char kRunCallback[] = "keel:run-callback";
inline constexpr char kRunCallbackType[] = "(tss)";
inline constexpr char kRunCallbackRead[] = "(t&s&s)";

// The answer to it: whether that frame still shows a document of that origin, where the script
// ran. When it does not, nothing ran anywhere.
inline constexpr char kCallbackRun[] = "keel:callback-run";
inline constexpr char kCallbackRunType[] = "(b)";

static_assert(reads_as(kRunCallbackType, kRunCallbackRead));

}  // namespace keel::gtk::protocol
