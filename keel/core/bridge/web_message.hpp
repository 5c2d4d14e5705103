#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/bridge.hpp"

namespace keel::bridge {

// The command bridge over an engine's web messages, as WebView2 carries them: JSON values that
// the shell posts to a document and that any script of the document can post back. Every
// document gets, before its own scripts, the shared bridge script installed with a transport
// that posts each call as one web message, and a listener that settles calls from the replies
// posted back to that document.
//
// A call:  {command: <the name as JSON text>, body: <JSON text> | bytes: <padded base64>,
//           key: <run key>, id: <number>}
// A reply: {keel_reply: true, id: <the call's id>, ok: <bool>, text: <reply text>}
// An event for a callback the page registered:
//          {keel_event: true, id: <callback id>, origin: <the registering document's origin>,
//           payload: <value>}; run only by a document of that origin (caller_origin.hpp).
// An announcement, posted by each document once the bridge is in it, before any script of the
// page runs: {keel_document: true, key: <run key>}. The document that was in its frame before
// has gone: this is where a navigation is known to have replaced it.
//
// The keys, declared once for the shell's side and the page's: the page script is given them.
namespace web_message {
inline constexpr char kCommand[] = "command";
inline constexpr char kBody[] = "body";
inline constexpr char kBytes[] = "bytes";
inline constexpr char kKey[] = "key";
inline constexpr char kId[] = "id";
inline constexpr char kReply[] = "keel_reply";
inline constexpr char kOk[] = "ok";
inline constexpr char kText[] = "text";
inline constexpr char kEvent[] = "keel_event";
inline constexpr char kOrigin[] = "origin";
inline constexpr char kPayload[] = "payload";
inline constexpr char kDocument[] = "keel_document";
}  // namespace web_message

// The script added to every document: the bridge with this run's key, then `page_scripts`.
std::string document_script(std::string_view run_key, const std::vector<std::string>& page_scripts);

// A call as the bridge judges it, its sender being what the engine says. A message that is not
// a call in this form is returned with no key, which the bridge discards. The id to reply to
// is set when the message has one. An announcement of a new document is marked as one, with
// the key it carries, and is no call.
struct WebMessageCall {
  Request request;
  std::optional<uint64_t> id;
  bool announces_document = false;
};
WebMessageCall read_web_message(std::string_view json, Sender sender);

// The reply message for call `id`, as JSON text.
std::string reply_message(uint64_t id, const Response& response);

// The event message for callback `callback_id` of a document of `origin`, as JSON text.
std::string event_message(uint64_t callback_id, std::string_view origin,
                          const nlohmann::json& payload);

// The sender of a message as the engine names its document, in `window` (whose one web view
// has the same label). A source that is not a URL has an opaque origin: it is never local.
Sender sender_of(std::string_view source, const std::string& window, uint64_t frame_id);

}  // namespace keel::bridge
