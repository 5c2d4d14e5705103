#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/flood_log.hpp"
#include "keel/grant_checker.hpp"
#include "keel/invocation.hpp"
#include "keel/plugin.hpp"
#include "window/popup.hpp"

namespace keel::bridge {

// Who sent a request, as the shell and the web engine know it; nothing here comes from the page.
struct Sender {
  std::string window_label;
  std::string webview_label;
  std::string frame_url;     // the sending frame's URL
  std::string frame_origin;  // its document's serialised origin; "null" when opaque
  uint64_t frame_id = 0;     // the engine's id for the frame, unique in its web view
  window::WindowKind window_kind = window::WindowKind::defined;
};

// The body as it crossed the transport: JSON text, parsed only once the call has been let
// through, or raw bytes.
struct JsonText {
  std::string text;
};
using WireBody = std::variant<JsonText, std::vector<uint8_t>>;

struct Request {
  JsonText command;  // the name as a JSON string: see read_command_name
  WireBody body;
  std::string key;
  Sender sender;
};

// The shell's side of the command bridge: key, grant check, then the handler that owns the
// command. Platform-neutral: a backend turns its engine's messages into requests.
class Bridge {
 public:
  // The plug-in that owns the commands "plugin:<name>|...", if any.
  using PluginLookup = std::function<Plugin*(std::string_view name)>;

  // `grants` and `program` (the handler of every command that names no plug-in) outlive the
  // bridge.
  Bridge(const GrantChecker& grants, PluginLookup plugin, const CommandHandler& program,
         std::string run_key);

  const std::string& run_key() const { return run_key_; }

  // Handles one request. A request without this run's key is discarded with a line on stderr
  // (held back in a flood, see FloodLog) and answers false: `sink` is never called, and the backend
  // tells its transport to forget the call. Otherwise `sink` is called exactly once, now or later,
  // with the reply.
  bool handle(Request request, Reply::Sink sink);

 private:
  void dispatch(Invocation& invocation);

  const GrantChecker& grants_;
  const PluginLookup plugin_;
  const CommandHandler& program_;
  const std::string run_key_;
  FloodLog discarded_;
};

}  // namespace keel::bridge
