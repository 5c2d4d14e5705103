/*
 * Serves three commands by which a page has the desktop open a URL, open a path or show items in
 * their folder, and supplies a page script that turns clicks on links meant for a new window into
 * open_url calls. handle picks the method, which reads its arguments and checks them: against the
 * grant scopes for URLs and opened paths, by absoluteness and existence for items to show. A
 * failed check rejects the call at once; otherwise the reply moves into a callback that the
 * desktop runs when it has finished. initialize must run before any command, since it sets the
 * runtime they all use.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "access/scope.hpp"
#include "bridge/page_scripts.hpp"
#include "keel/opener.hpp"
#include "keel/pattern.hpp"
#include "places/path_scope.hpp"
#include "plugins/opener_permissions.hpp"

namespace keel {
namespace {

constexpr std::array<std::string_view, 3> kOpenerCommands = {"open_path", "open_url",
                                                             "reveal_item_in_dir"};
constexpr std::array<std::string_view, 2> kOpenerDefaults = {"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 1> kOpenerExtraDefaults = {plugins::kOpenerUrlsRule};
// The schemes the opener hands to the desktop's default handlers unless told otherwise.
constexpr std::array<std::string_view, 4> kOpenerDefaultUrls = {"mailto:*", "tel:*", "http://*",
                                                                "https://*"};

// Takes over the clicks that ask for a new browsing context and hands their address to
// open_url. It listens on the window in the bubbling phase, so that the page's own handlers
// have had their chance to cancel the click.
constexpr std::string_view kLinkInterceptionHead = R"js((function () {
  "use strict";
  const invoke = window.)js";
// Goes on right after the name of the bridge object, which page_script puts between the two
// halves. A click is cancelled only once its link, its target or modifier keys and its scheme have
// all qualified, so other clicks keep their usual effect. The schemes match those of
// kOpenerDefaultUrls and should change together with them: if the scopes refuse a listed scheme,
// the click is already cancelled and the page gets only a console warning.
constexpr std::string_view kLinkInterceptionTail = R"js(.invoke;
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  const html = "http://www.w3.org/1999/xhtml";
  function nearestLink(event) {
    for (const node of event.composedPath()) {
      if (node.namespaceURI === html && (node.localName === "a" || node.localName === "area") &&
          node.hasAttribute("href")) {
        return node;
      }
    }
    return null;
  }
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = nearestLink(event);
    if (!link) return;
    if (link.target.toLowerCase() !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch (_) {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: url.href }).catch((error) => {
      console.warn("the link was not opened:", error);
    });
  });
})();)js";

std::string arg_error(std::string_view command, std::string_view key, std::string_view what) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(what);
}

// The string under `key` of a JSON object body, or the error for the page.
Result<std::string> string_arg(const Invocation& invocation, std::string_view command,
                               std::string_view key) {
  // get_if gives null when the body holds something other than JSON, so both cases end in the same
  // error.
  const auto* json = std::get_if<nlohmann::json>(&invocation.body);
  if (!json || !json->is_object()) {
    return Error{arg_error(command, key, "the arguments must be a JSON object")};
  }
  auto found = json->find(key);
  if (found == json->end()) {
    return Error{arg_error(command, key, "missing required key " + std::string(key))};
  }
  // A key that is present with null ends here, not in the missing-key error above.
  if (!found->is_string()) {
    return Error{arg_error(command, key, "expected a string, found " + found->dump())};
  }
  return found->get<std::string>();
}

// A null value counts as absent, so {"with": null} is treated as if "with" had not been given.
bool has_key(const Invocation& invocation, std::string_view key) {
  const auto* json = std::get_if<nlohmann::json>(&invocation.body);
  // contains must come before the lookup: on a const object, operator[] requires that the key
  // exists.
  return json && json->is_object() && json->contains(key) && !(*json)[std::string(key)].is_null();
}

// The desktop answers later; the reply waits for it.
Desktop::Done reply_when_done(Invocation& invocation) {
  // The move leaves invocation.reply spent, so a caller must not reject or resolve through it
  // afterwards. Copies of the callback share the one reply, which lives as long as any of them.
  auto reply = std::make_shared<Reply>(std::move(invocation.reply));
  return [reply](std::optional<Error> error) {
    if (error) {
      reply->reject(error->description);
    } else {
      reply->resolve(nullptr);
    }
  };
}

class OpenerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }
  std::string_view page_script() const override {
    // Built on the first call and kept for the life of the program, as the returned view points
    // into it.
    static const std::string script = std::string(kLinkInterceptionHead) + bridge::kBridgeGlobal +
                                      std::string(kLinkInterceptionTail);
    return script;
  }

  std::optional<Error> initialize(Runtime& runtime, const nlohmann::json&) override {
    runtime_ = &runtime;
    return std::nullopt;
  }

  bool handle(std::string_view command, Invocation& invocation) override {
    if (command == "open_url") {
      open_url(invocation);
    } else if (command == "open_path") {
      open_path(invocation);
    } else if (command == "reveal_item_in_dir") {
      reveal_item_in_dir(invocation);
    } else {
      // The invocation has not been touched, so its reply is still there for the caller to use.
      return false;
    }
    return true;
  }

 private:
  // The opener's plug-in scope, then the command scopes of the entries that let the call in.
  std::vector<GrantScope> scopes(const Invocation& invocation) const {
    // Everything goes into one list, so that a check sees the values of all sources together. The
    // list is empty when neither the plug-in nor any entry has a scope.
    std::vector<GrantScope> scopes;
    if (auto scope = runtime_->plugin_scope("opener")) scopes.push_back(std::move(*scope));
    for (const auto& entry : invocation.grants) {
      // An entry without a scope id lets the command in but adds no values to judge by.
      if (!entry.scope_id) continue;
      if (auto scope = runtime_->command_scope(*entry.scope_id))
        scopes.push_back(std::move(*scope));
    }
    return scopes;
  }

  void open_url(Invocation& invocation) {
    auto url_arg = string_arg(invocation, "open_url", "url");
    if (auto* error = std::get_if<Error>(&url_arg))
      return invocation.reply.reject(error->description);
    const auto& url = std::get<std::string>(url_arg);
    // A chosen application is refused, not ignored; otherwise the call would succeed with a
    // different program than the page asked for.
    if (has_key(invocation, "with")) {
      return invocation.reply.reject(
          "open_url cannot choose the application: the desktop's default handler opens it");
    }
    // The check has to pass before the desktop sees the URL, which is then handed over exactly as
    // it was checked.
    if (auto refused = access::check_open_url(url, scopes(invocation))) {
      return invocation.reply.reject(refused->description);
    }
    runtime_->desktop().open_url(url, reply_when_done(invocation));
  }

  // Paths are allowed by "path" values of the scopes (places/path_scope.hpp), and a deny value
  // wins. The shipped grants allow no path at all.
  void open_path(Invocation& invocation) {
    auto path_arg = string_arg(invocation, "open_path", "path");
    if (auto* error = std::get_if<Error>(&path_arg))
      return invocation.reply.reject(error->description);
    const auto& path = std::get<std::string>(path_arg);
    if (has_key(invocation, "with")) {
      return invocation.reply.reject(
          "open_path cannot choose the application: the desktop's default handler opens it");
    }
    auto admitted = places::admitted_path(path, scopes(invocation));
    if (auto* refused = std::get_if<Error>(&admitted)) {
      return invocation.reply.reject(refused->description);
    }
    // Passes on the path that admitted_path returned, not the page's spelling, so that what opens
    // is what the scopes were matched against: "/home/a/../b" is opened as "/home/b".
    runtime_->desktop().open_path(std::get<std::string>(admitted), reply_when_done(invocation));
  }

  void reveal_item_in_dir(Invocation& invocation) {
    std::vector<std::string> paths;
    // "paths" wins when both keys are given; "path" is read only if "paths" is absent or null.
    if (has_key(invocation, "paths")) {
      // std::get cannot throw here, because has_key has just found the body to be a JSON object.
      const auto& list = std::get<nlohmann::json>(invocation.body)["paths"];
      if (!list.is_array() || list.empty()) {
        return invocation.reply.reject(
            arg_error("reveal_item_in_dir", "paths", "expected a non-empty list of paths"));
      }
      // One item that is not a string rejects the whole call, so no part of the list is shown on
      // its own.
      for (const auto& item : list) {
        if (!item.is_string()) {
          return invocation.reply.reject(
              arg_error("reveal_item_in_dir", "paths", "expected strings, found " + item.dump()));
        }
        paths.push_back(item.get<std::string>());
      }
    } else {
      auto path = string_arg(invocation, "reveal_item_in_dir", "path");
      if (auto* error = std::get_if<Error>(&path))
        return invocation.reply.reject(error->description);
      paths.push_back(std::move(std::get<std::string>(path)));
    }
    // Taken by reference, since each path is replaced by its normal form at the end of its turn.
    // The desktop is called only after every path has passed.
    for (auto& path : paths) {
      // The shell's working folder means nothing to a page.
      if (!std::filesystem::path(path).is_absolute()) {
        return invocation.reply.reject("reveal_item_in_dir: the path is not absolute: " + path);
      }
      std::error_code failure;
      // With an error code the call does not throw; a path that cannot be examined yields false
      // and is reported as not existing.
      if (!std::filesystem::exists(path, failure)) {
        return invocation.reply.reject("reveal_item_in_dir: the path does not exist: " + path);
      }
      // Resolves "." and ".." by name only, without reading the disk: "/a/./b" becomes "/a/b".
      path = std::filesystem::path(path).lexically_normal().string();
    }
    runtime_->desktop().reveal_items(paths, reply_when_done(invocation));
  }

  // Not owned. It is null until initialize has run, and the commands use it without a test, so the
  // runtime must also outlive the calls.
  Runtime* runtime_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() {
  return std::make_unique<OpenerPlugin>();
}

namespace plugins {

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it private to this file.
constexpr access::Vocabulary kOpenerVocabulary{"opener", kOpenerCommands, kOpenerDefaults,
                                               kOpenerExtraDefaults};

PermissionRule opener_default_urls() {
  PermissionRule urls;
  urls.identifier = std::string(kOpenerUrlsRule);
  // Creates the optional list, which the loop then fills with one entry per pattern, such as
  // {"url": "tel:*"}. Without it the pushes would go to a list that does not exist.
  urls.scope_allow.emplace();
  for (auto url : kOpenerDefaultUrls)
    urls.scope_allow->push_back({{"url", url}});
  return urls;
}

}  // namespace plugins

}  // namespace keel
