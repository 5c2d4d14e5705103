#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "keel/plugin.hpp"

// Calls a command of a built-in group as the bridge would, from the window and web view
// `label`, and hands back the one reply.
inline keel::Response call(keel::Plugin& group, std::string_view command, keel::Body body = {},
                           std::string label = "main") {
  std::optional<keel::Response> reply;
  keel::Invocation invocation;
  invocation.name = "plugin:" + std::string(group.name()) + "|" + std::string(command);
  invocation.body = std::move(body);
  invocation.reply = keel::Reply([&](keel::Response r) { reply = std::move(r); });
  invocation.window_label = label;
  invocation.webview_label = label;
  bool handled = group.handle(command, invocation);
  if (!handled || invocation.reply.pending()) return {false, "no reply"};
  return *reply;
}

// The success value, or a marker that fails any comparison with a real value.
inline nlohmann::json value_of(const keel::Response& response) {
  return response.ok ? response.value : nlohmann::json{{"error", response.value}};
}

inline std::string error_of(const keel::Response& response) {
  return response.ok ? "(no error)" : response.value.get<std::string>();
}
