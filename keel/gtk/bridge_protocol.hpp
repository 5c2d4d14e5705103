#pragma once

// The messages between the UI process (bridge_transport.cpp, gtk_backend.cpp) and the bridge's
// web extension (web_extension/bridge_extension.cpp), declared once for both: an edit on one
// side only would otherwise leave every call pending. GVariant type strings, and the same with "&s"
// where a side reads a string without copying it. No GLib here: the extension builds on its own.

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

// The extension's start-up data: the run key, the bridge script, the plug-ins' page scripts.
inline constexpr char kSetupType[] = "(ssas)";
inline constexpr char kSetupRead[] = "(&s&sas)";

// Asks for a page's own channel, web process to UI process, as the page is made. The answer
// carries one end of a socket pair, or no descriptor when the UI process could not make one. The
// page's calls then go over the socket (frames in bridge/channel_frames.hpp, carrying the call
// and answer encodings below) instead of as engine messages, which pass through a message thread
// at each end.
inline constexpr char kOpenChannel[] = "keel:open-channel";

// One call, web process to UI process: command, key, body (JSON text "s" or bytes "ay" in the
// variant), the frame's URL, the frame's origin, the frame's identifier.
inline constexpr char kInvoke[] = "keel:invoke";
inline constexpr char kInvokeType[] = "(ssvsst)";
inline constexpr char kInvokeRead[] = "(&s&sv&s&st)";

// The answer to a call: whether it succeeded, and its text.
inline constexpr char kReply[] = "keel:reply";
inline constexpr char kReplyType[] = "(bs)";
inline constexpr char kReplyRead[] = "(b&s)";

// The answer to a call without this run's key: no parameters, and the page is told nothing.
inline constexpr char kDiscarded[] = "keel:discarded";

// An iframe's document has gone, web process to UI process, unanswered: the frame's identifier.
// Sent where the page's calls go, so that it comes after every call of that document and before
// any of the next one's.
inline constexpr char kDocumentLeft[] = "keel:document-left";
inline constexpr char kDocumentLeftType[] = "(t)";

// An event for a page callback, UI process to web process: the id of the frame that registered
// the listener, the origin its document had then, and the script that runs the callback.
inline constexpr char kRunCallback[] = "keel:run-callback";
inline constexpr char kRunCallbackType[] = "(tss)";
inline constexpr char kRunCallbackRead[] = "(t&s&s)";

// The answer to it: whether that frame still shows a document of that origin, where the script
// ran. When it does not, nothing ran anywhere.
inline constexpr char kCallbackRun[] = "keel:callback-run";
inline constexpr char kCallbackRunType[] = "(b)";

static_assert(reads_as(kSetupType, kSetupRead));
static_assert(reads_as(kInvokeType, kInvokeRead));
static_assert(reads_as(kReplyType, kReplyRead));
static_assert(reads_as(kRunCallbackType, kRunCallbackRead));

}  // namespace keel::gtk::protocol
