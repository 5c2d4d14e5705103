#include "bridge/bridge.hpp"

#include <cstdio>
#include <exception>
#include <optional>

#include "bridge/run_key.hpp"
#include "keel/grant_checker.hpp"
#include "keel/url.hpp"

namespace keel::bridge {
namespace {

struct JudgedPage {
  Url url;
  FrameOrigin origin;
};

bool same_origin(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.hostname() == b.hostname() && a.port() == b.port();
}

// What the grant check judges. A frame's URL does not always carry its document's origin: a
// srcdoc or about:blank frame inherits its parent's, a sandboxed frame has an opaque one. The
// origin decides; the URL is kept for URL patterns only where it has that origin.
JudgedPage judged_page(const Sender& sender) {
  auto frame = Url::parse(sender.frame_url);
  auto origin = Url::parse(sender.frame_origin);
  if (sender.frame_origin == "null" || !origin) {
    return {frame ? *frame : *Url::parse("about:blank"), FrameOrigin::opaque};
  }
  if (frame && same_origin(*frame, *origin)) return {*frame, FrameOrigin::of_url};
  return {*origin, FrameOrigin::of_url};
}

// The sender's URL on one line, whatever it holds.
std::string printable(std::string_view text) {
  std::string line;
  for (char c : text.substr(0, 200))
    line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return line;
}

}  // namespace

Bridge::Bridge(const GrantChecker& grants, PluginLookup plugin, const CommandHandler& program,
               std::string run_key)
    : grants_(grants),
      plugin_(std::move(plugin)),
      program_(program),
      run_key_(std::move(run_key)) {}

bool Bridge::handle(Request request, Reply::Sink sink) {
  if (!same_key(run_key_, request.key)) {
    std::fprintf(stderr, "keel: discarded a command request without this run's key from %s\n",
                 printable(request.sender.frame_url).c_str());
    return false;
  }
  Reply reply(std::move(sink));
  const Sender& sender = request.sender;
  auto page = judged_page(sender);
  auto check = grants_.check(request.command, sender.window_label, sender.webview_label, page.url,
                             page.origin);
  if (check.verdict != GrantCheck::Verdict::dispatch) {
    reply.reject(not_allowed_message(request.command));
    return true;
  }

  Body body;
  if (auto* json = std::get_if<JsonText>(&request.body)) {
    auto value = nlohmann::json::parse(json->text, nullptr, false);
    if (value.is_discarded()) {
      reply.reject("the arguments of command " + request.command + " are not valid JSON");
      return true;
    }
    body = std::move(value);
  } else {
    body = std::move(std::get<std::vector<uint8_t>>(request.body));
  }
  Invocation invocation{std::move(request.command), std::move(body),     std::move(reply),
                        std::move(check.entries),   sender.window_label, sender.webview_label};
  dispatch(invocation);
  return true;
}

void Bridge::dispatch(Invocation& invocation) {
  // A handler may move the invocation's parts away; the name is kept for the answers below.
  const std::string name = invocation.name;
  bool handled = false;
  try {
    constexpr std::string_view kPluginPrefix = "plugin:";
    if (std::string_view command = name; command.starts_with(kPluginPrefix)) {
      command.remove_prefix(kPluginPrefix.size());
      auto bar = command.find('|');
      Plugin* plugin = bar == std::string_view::npos ? nullptr : plugin_(command.substr(0, bar));
      handled = plugin && plugin->handle(command.substr(bar + 1), invocation);
    } else {
      handled = program_(invocation);
    }
  } catch (const std::exception& error) {
    // A failing handler must not take the event loop down with it.
    if (invocation.reply.pending()) {
      invocation.reply.reject("Command " + name + " failed: " + error.what());
    }
    return;
  }
  if (!handled && invocation.reply.pending()) invocation.reply.reject(not_found_message(name));
}

}  // namespace keel::bridge
