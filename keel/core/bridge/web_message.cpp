#include "bridge/web_message.hpp"

#include "bridge/bridge_script.hpp"
#include "bridge/caller_origin.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/page_scripts.hpp"
#include "keel/url.hpp"
#include "text/base64.hpp"

namespace keel::bridge {
namespace {

namespace keys = web_message;

// The page side of the transport, called with the message keys, the opaque origin's text and
// the run key. What it uses is taken before any script of the page runs. The engine's message
// channel is a property of every document's window that any script can call: the run key, held
// only in the bridge's closure, is what tells the shell a call came through `invoke`, and the
// sender is judged by the engine's word for the sending document. A call is an object literal,
// so that no setter a page puts on Object.prototype sees the key.
constexpr std::string_view kTransportHead = R"js((function (names, opaqueOrigin, runKey) {
  "use strict";
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const send = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const Bytes = Uint8Array;
  // Bytes cross as base64: by the engine's own encoder when it has one, else a chunk at a time
  // as the arguments of fromCharCode, few enough for the stack, then btoa. The chunks are views
  // made here rather than subarrays, whose constructor a page could replace.
  const toBase64 = Bytes.prototype.toBase64;
  const btoa = window.btoa.bind(window);
  const fromCharCode = String.fromCharCode;
  const apply = Reflect.apply;
  const min = Math.min;
  const views = Object.getOwnPropertyDescriptors(Object.getPrototypeOf(Bytes.prototype));
  const bufferOf = views.buffer.get;
  const lengthOf = views.length.get;
  const chunkSize = 0x8000;
  function base64(body) {
    const bytes = new Bytes(body);
    if (toBase64) return apply(toBase64, bytes, []);
    const buffer = apply(bufferOf, bytes, []);
    const length = apply(lengthOf, bytes, []);
    let text = "";
    for (let at = 0; at < length; at += chunkSize)
      text += apply(fromCharCode, null, new Bytes(buffer, at, min(chunkSize, length - at)));
    return btoa(text);
  }
  const install = )js";

constexpr std::string_view kTransportTail = R"js(;
  const settle = install(function (command, body, key, id) {
    const call = { [names.command]: command, [names.key]: key, [names.id]: id };
    if (typeof body === "string") call[names.body] = body;
    else call[names.bytes] = base64(body);
    send(call);
  }, runKey);
  // Before anything of the page runs: the frame's document before this one has gone.
  send({ [names.document]: true, [names.key]: runKey });
  // A document's origin is fixed for its life; a later one in the same frame runs nothing of
  // this one's. An opaque origin is the same as no other: such a document runs no event.
  const documentOrigin = self.origin;
  const hearsEvents = documentOrigin !== "" && documentOrigin !== opaqueOrigin;
  const runCallback = globalThis[names.bridge].runCallback;
  listen("message", function (event) {
    const message = event.data;
    if (!message) return;
    if (message[names.reply] === true) {
      settle(message[names.id], message[names.ok], message[names.text]);
    } else if (message[names.event] === true && hearsEvents &&
               message[names.origin] === documentOrigin) {
      runCallback(message[names.id], message[names.payload]);
    }
  });
}))js";

// What the transport is called with: the message keys under the names it reads them by, the
// opaque origin's text and the run key.
std::string transport_arguments(std::string_view run_key) {
  nlohmann::json names = {
      {"command", keys::kCommand}, {"body", keys::kBody},       {"bytes", keys::kBytes},
      {"key", keys::kKey},         {"id", keys::kId},           {"reply", keys::kReply},
      {"ok", keys::kOk},           {"text", keys::kText},       {"event", keys::kEvent},
      {"origin", keys::kOrigin},   {"payload", keys::kPayload}, {"document", keys::kDocument},
      {"bridge", kBridgeGlobal}};
  // Their JSON array, its brackets made a call's parentheses.
  std::string call = json_text(nlohmann::json::array({names, kOpaqueOrigin, run_key}));
  call.front() = '(';
  call.back() = ')';
  return call + ";\n";
}

std::optional<std::vector<uint8_t>> bytes_of(const nlohmann::json& base64) {
  if (!base64.is_string()) return std::nullopt;
  return text::from_base64(base64.get_ref<const std::string&>());
}

}  // namespace

std::string document_script(std::string_view run_key,
                            const std::vector<std::string>& page_scripts) {
  std::string script = std::string(kTransportHead) + std::string(bridge_script()) +
                       std::string(kTransportTail) + transport_arguments(run_key);
  for (const auto& page_script : page_scripts)
    script += isolated_page_script(page_script);
  return script;
}

WebMessageCall read_web_message(std::string_view json, Sender sender) {
  WebMessageCall call{{JsonText{""}, JsonText{"null"}, "", std::move(sender)}, std::nullopt};
  auto message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object()) return call;
  auto run_key = message.find(keys::kKey);
  if (auto document = message.find(keys::kDocument);
      document != message.end() && *document == true) {
    call.announces_document = true;
    if (run_key != message.end() && run_key->is_string()) {
      call.request.key = run_key->get<std::string>();
    }
    return call;
  }
  auto id = message.find(keys::kId);
  if (id != message.end() && id->is_number_unsigned()) call.id = id->get<uint64_t>();
  auto command = message.find(keys::kCommand);
  auto body = message.find(keys::kBody);
  auto bytes = message.find(keys::kBytes);
  if (!call.id || command == message.end() || !command->is_string() || run_key == message.end() ||
      !run_key->is_string()) {
    return call;
  }
  if (body != message.end() && body->is_string()) {
    call.request.body = JsonText{body->get<std::string>()};
  } else if (auto raw = bytes == message.end() ? std::nullopt : bytes_of(*bytes)) {
    call.request.body = std::move(*raw);
  } else {
    return call;
  }
  call.request.command = JsonText{command->get<std::string>()};
  call.request.key = run_key->get<std::string>();
  return call;
}

std::string reply_message(uint64_t id, const Response& response) {
  return json_text({{keys::kReply, true},
                    {keys::kId, id},
                    {keys::kOk, response.ok},
                    {keys::kText, reply_text(response)}});
}

std::string event_message(uint64_t callback_id, std::string_view origin,
                          const nlohmann::json& payload) {
  return json_text({{keys::kEvent, true},
                    {keys::kId, callback_id},
                    {keys::kOrigin, origin},
                    {keys::kPayload, payload}});
}

Sender sender_of(std::string_view source, const std::string& window, uint64_t frame_id) {
  auto url = Url::parse(source);
  return {window, window, std::string(source), url ? url->origin() : std::string(kOpaqueOrigin),
          frame_id};
}

}  // namespace keel::bridge
