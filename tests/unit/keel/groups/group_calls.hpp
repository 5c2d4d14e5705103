#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/caller.hpp"
#include "keel/plugin.hpp"

// The main frame of local content in the window and web view `label`.
inline keel::bridge::Caller local_frame(std::string label = "main", uint64_t frame = 1,
                                        std::string origin = "keel://localhost") {
  return {std::move(label), frame, std::move(origin)};
}

// Calls a command of a built-in group as the bridge would, from the window and web view of
// `from`, and hands back the one reply.
inline keel::Response call(keel::Plugin& group, std::string_view command, keel::Body body,
                           const keel::bridge::Caller& from) {
  std::optional<keel::Response> reply;
  keel::Invocation invocation;
  invocation.name = "plugin:" + std::string(group.name()) + "|" + std::string(command);
  invocation.body = std::move(body);
  invocation.reply = keel::Reply([&](keel::Response r) { reply = std::move(r); });
  invocation.window_label = from.webview;
  invocation.webview_label = from.webview;
  invocation.frame_id = from.frame;
  invocation.frame_origin = from.origin;
  bool handled = group.handle(command, invocation);
  if (!handled || invocation.reply.pending()) return {false, "no reply"};
  return *reply;
}

inline keel::Response call(keel::Plugin& group, std::string_view command, keel::Body body = {},
                           std::string label = "main") {
  return call(group, command, std::move(body), local_frame(std::move(label)));
}

// The success value, or a marker that fails any comparison with a real value.
inline nlohmann::json value_of(const keel::Response& response) {
  return response.ok ? response.value : nlohmann::json{{"error", response.value}};
}

inline std::string error_of(const keel::Response& response) {
  return response.ok ? "(no error)" : response.value.get<std::string>();
}
