// Any request as the UI side of the transport decodes it from a page's message (command text,
// key, a JSON or bytes body, the sending frame's URL and origin, all of any content and size)
// through the bridge into handlers that read arguments: the program's own kind, and the
// built-in event, resource and channel groups. A request with the run's key is answered
// exactly once, at once (no handler here answers later), with an error text or a value; one
// without it never.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app.hpp"
#include "groups/groups.hpp"

namespace {

using keel::App;

std::string_view take_line(std::string_view& input) {
  auto end = input.find('\n');
  auto line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

// The group commands that read arguments and need no window, granted to local content in the
// window "main"; the channel fetch needs no grant.
keel::Context context_with_grants() {
  keel::GrantEntry main;
  main.windows.push_back(*keel::Pattern::compile("main"));
  keel::Context context;
  for (const char* key : {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
                          "plugin:event|emit_to", "plugin:resources|close"})
    context.grants.allowed[key] = {main};
  return context;
}

// A handler of the program's kind: it reads a string argument "name" as greet does.
bool read_name(keel::Invocation& invocation) {
  if (invocation.name != "greet") return false;
  auto* json = std::get_if<nlohmann::json>(&invocation.body);
  if (!json || !json->is_object() || !json->contains("name") || !(*json)["name"].is_string()) {
    invocation.reply.reject("invalid args `name` for command `greet`");
  } else {
    invocation.reply.resolve("Hello, " + (*json)["name"].get<std::string>() + "!");
  }
  return true;
}

struct Shell {
  keel::groups::EventHub events{
      [](const keel::bridge::Caller&, uint64_t, const nlohmann::json&) { return true; }};
  keel::groups::ResourceTable resources;
  keel::groups::ChannelTable channels;
  std::unique_ptr<App> app;

  Shell() {
    std::vector<std::unique_ptr<keel::Plugin>> groups;
    groups.push_back(keel::groups::make_event_group(events));
    groups.push_back(keel::groups::make_resources_group(resources));
    groups.push_back(keel::groups::make_channel_group(channels));
    app = std::make_unique<App>(context_with_grants(), std::move(groups), read_name);
    if (app->initialize_plugins()) std::abort();
    channel = channels.open({"main", 1, "keel://localhost"});
  }
  uint64_t channel = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Shell shell;
  // A flags byte (bit 0: the run's key rather than the key line; bit 1: the rest as bytes
  // rather than JSON text; bit 2: from another frame than the one holding the channel), then
  // lines: command text, key, frame URL, frame origin; the rest is the body.
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  uint8_t flags = data[0];
  auto command = take_line(input);
  auto key = take_line(input);
  auto url = take_line(input);
  auto origin = take_line(input);
  keel::bridge::WireBody body;
  if (flags & 2) {
    body = std::vector<uint8_t>(input.begin(), input.end());
  } else {
    body = keel::bridge::JsonText{std::string(input)};
  }
  auto& bridge = shell.app->bridge();
  keel::bridge::Request request{
      keel::bridge::JsonText{std::string(command)},
      std::move(body),
      flags & 1 ? bridge.run_key() : std::string(key),
      {"main", "main", std::string(url), std::string(origin), flags & 4 ? 2u : 1u}};
  bool keyed = request.key == bridge.run_key();

  int replies = 0;
  bool answered = bridge.handle(std::move(request), [&replies](keel::Response response) {
    ++replies;
    if (!response.ok && !response.value.is_string()) std::abort();
  });
  if (answered != keyed || replies != (keyed ? 1 : 0)) std::abort();
  // Listeners and resources go as when the page navigates; the channel stays, with data.
  shell.events.drop({"main"});
  shell.resources.drop({"main"});
  shell.channels.push(shell.channel, {"queued"});
  return 0;
}
