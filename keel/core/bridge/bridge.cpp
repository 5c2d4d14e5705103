#include "bridge/bridge.hpp"

#include <exception>
#include <optional>

#include "bridge/command_name.hpp"
#include "bridge/json_reader.hpp"
#include "bridge/run_key.hpp"
#include "keel/grant_checker.hpp"
#include "keel/url.hpp"
#include "system/warn.hpp"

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

}  // namespace

Bridge::Bridge(const GrantChecker& grants, PluginLookup plugin, const CommandHandler& program,
               std::string run_key)
    : grants_(grants),
      plugin_(std::move(plugin)),
      program_(program),
      run_key_(std::move(run_key)),
      discarded_(
          5, std::chrono::seconds(10),
          [](size_t count) {
            return "discarded " + std::to_string(count) +
                   " more command requests without this run's key";
          },
          [] { return std::chrono::steady_clock::now(); },
          [](std::string_view line) { warn(line); }) {}

bool Bridge::handle(Request request, Reply::Sink sink) {
  if (!same_key(run_key_, request.key)) {
    discarded_.report("discarded a command request without this run's key from " +
                      escaped(request.sender.frame_url, 200));
    return false;
  }
  Reply reply(std::move(sink));
  // The grant check and the handler see exactly the name the page sent, or nothing at all.
  auto [command, refusal] = read_command_name(request.command.text);
  if (!refusal.empty()) {
    reply.reject(refusal);
    return true;
  }
  const Sender& sender = request.sender;
  auto page = judged_page(sender);
  auto check = grants_.check(command, sender.window_label, sender.webview_label, page.url,
                             page.origin, window::local_content_in(sender.window_kind));
  if (check.verdict != GrantCheck::Verdict::dispatch) {
    reply.reject(not_allowed_message(command));
    return true;
  }

  Body body;
  if (auto* json = std::get_if<JsonText>(&request.body)) {
    auto value = read_json(json->text);
    // The text goes before the handler runs: with a large call, it and the reply it is about
    // to make would otherwise be held at once.
    std::string().swap(json->text);
    if (!value) {
      reply.reject("the arguments of command " + command + " are not valid JSON");
      return true;
    }
    body = std::move(*value);
  } else {
    body = std::move(std::get<std::vector<uint8_t>>(request.body));
  }
  Invocation invocation{std::move(command),       std::move(body),     std::move(reply),
                        std::move(check.entries), sender.window_label, sender.webview_label,
                        sender.frame_id,          sender.frame_origin};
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
