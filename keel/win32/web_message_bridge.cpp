/*
 * Turns calls between a page's scripts and the shell into JSON messages and back. document_script
 * builds the text that runs in a document; its page side posts objects with a command, a key, an
 * id and either body or bytes. read_web_message reads such an object into a WebMessageCall, and
 * reply_message and event_message build what the page's listener takes apart. The field names in
 * the script text and in the C++ functions have to match, since no shared definition ties them
 * together.
 */
#include "web_message_bridge.hpp"

#include <nlohmann/json.hpp>

#include "bridge/bridge_script.hpp"
#include "keel/url.hpp"

namespace keel::win32 {
namespace {

// The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default handler
// would throw. The indent of -1 keeps the JSON on one line.
std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The page side of the transport. What it uses is taken before any script of the page runs.
// The engine's message channel is a property of every document's window that any script can
// call: the run key, held only in the bridge's closure, is what tells the shell a call came
// through `invoke`, and the sender is judged by the engine's word for the sending document.
constexpr std::string_view kTransportHead = R"js((function () {
  "use strict";
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const send = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const Bytes = Uint8Array;
  const toArray = Array.from;
  const install = )js";

// The leading semicolon ends the `const install =` statement of the head, so the bridge script
// placed between them has to be one expression that yields a function.
constexpr std::string_view kTransportTail = R"js(;
  const settle = install(function (command, body, key, id) {
    const call = { command: command, key: key, id: id };
    if (typeof body === "string") call.body = body;
    else call.bytes = toArray(new Bytes(body));
    send(call);
  }, KEY);
  // A document's origin is fixed for its life; a later one in the same frame runs nothing of
  // this one's.
  const documentOrigin = self.origin;
  const runCallback = globalThis.__keel_bridge__.runCallback;
  listen("message", function (event) {
    const message = event.data;
    if (!message) return;
    if (message.keel_reply === true) settle(message.id, message.ok, message.text);
    else if (message.keel_event === true && message.origin === documentOrigin) {
      runCallback(message.id, message.payload);
    }
  });
})();
)js";

std::optional<std::vector<uint8_t>> bytes_of(const nlohmann::json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(list.size());
  for (const auto& item : list) {
    // Parsed whole numbers without a sign are unsigned, so 255 passes, while 256, -1 and 1.0 each
    // refuse the whole list. An empty list gives empty bytes, not nullopt.
    if (!item.is_number_unsigned() || item.get<uint64_t>() > 255) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(item.get<uint64_t>()));
  }
  return bytes;
}

}  // namespace

std::string document_script(std::string_view run_key,
                            const std::vector<std::string>& page_scripts) {
  std::string tail(kTransportTail);
  // Replaced in the tail before the parts are joined, so the same letters inside the bridge script
  // stay untouched. JSON quoting turns the key into a script string literal.
  tail.replace(tail.find("KEY"), 3, json_text(std::string(run_key)));
  std::string script = std::string(kTransportHead) + std::string(bridge::bridge_script()) + tail;
  // Each plug-in's script on its own: one that throws leaves the others working.
  for (const auto& page_script : page_scripts) {
    // The newline before the closing brace keeps a script that ends in a // comment from
    // swallowing it.
    script += "try {\n" + page_script + "\n} catch (error) {\n  console.error(error);\n}\n";
  }
  return script;
}

WebMessageCall read_web_message(std::string_view json, bridge::Sender sender) {
  WebMessageCall call{{bridge::JsonText{""}, bridge::JsonText{"null"}, "", std::move(sender)},
                      std::nullopt};
  auto message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object()) return call;
  auto id = message.find("id");
  // Read before the other fields, so that a call refused below still carries its id. An id of 0
  // counts as present.
  if (id != message.end() && id->is_number_unsigned()) call.id = id->get<uint64_t>();
  auto command = message.find("command");
  auto key = message.find("key");
  auto body = message.find("body");
  auto bytes = message.find("bytes");
  if (!call.id || command == message.end() || !command->is_string() || key == message.end() ||
      !key->is_string()) {
    return call;
  }
  if (body != message.end() && body->is_string()) {
    call.request.body = bridge::JsonText{body->get<std::string>()};
  } else if (auto raw = bytes == message.end() ? std::nullopt : bytes_of(*bytes)) {
    call.request.body = std::move(*raw);
  } else {
    return call;
  }
  // Set only after the body was accepted: a refused message keeps its empty command.
  call.request.command = bridge::JsonText{command->get<std::string>()};
  call.request.key = key->get<std::string>();
  return call;
}

std::string reply_message(uint64_t id, const Response& response) {
  return json_text({{"keel_reply", true},
                    {"id", id},
                    {"ok", response.ok},
                    {"text", bridge::reply_text(response)}});
}

std::string event_message(uint64_t callback_id, std::string_view origin,
                          const nlohmann::json& payload) {
  return json_text(
      {{"keel_event", true}, {"id", callback_id}, {"origin", origin}, {"payload", payload}});
}

bridge::Sender sender_of(std::string_view source, const std::string& window, uint64_t frame_id) {
  // A source that does not parse gets "null", the text browsers give an opaque origin.
  auto url = Url::parse(source);
  return {window, window, std::string(source), url ? url->origin() : "null", frame_id};
}

}  // namespace keel::win32
