#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "access/vocabulary.hpp"
#include "bridge/caller.hpp"
#include "keel/error.hpp"
#include "keel/plugin.hpp"

namespace keel::groups {

// A command's answer to bad input or a failed query; the group turns it into the page's error.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a command for a caller that names something another caller holds; the page gets
// the standard refusal, as if the grant check had refused the call.
struct CallerNotAllowed {};

// Goes on only when the caller holds the entry `id` names: throws CommandError with
// "this page <missing> <id>" when nobody does, CallerNotAllowed when another caller does.
void require_yours(bridge::Holding holding, std::string_view missing, uint64_t id);

// One call as a group's command sees it: the named arguments and who sent them.
class Call {
 public:
  Call(const nlohmann::json& args, const Invocation& invocation)
      : args_(args), invocation_(invocation) {}

  std::string_view window_label() const { return invocation_.window_label; }
  std::string_view webview_label() const { return invocation_.webview_label; }
  bridge::Caller caller() const {
    return {invocation_.webview_label, invocation_.frame_id, invocation_.frame_origin};
  }

  // Each accessor throws CommandError naming the argument when it is missing or of the wrong
  // type; an optional one that is absent or null gives nothing.
  std::string string(std::string_view name) const;
  std::optional<std::string> optional_string(std::string_view name) const;
  std::optional<bool> optional_boolean(std::string_view name) const;
  bool boolean(std::string_view name) const;
  double number(std::string_view name) const;
  uint64_t id(std::string_view name) const;
  std::vector<std::string> strings(std::string_view name) const;
  // An array of integers from 0 to 255.
  std::vector<uint8_t> bytes(std::string_view name) const;
  // The argument as sent; null when absent.
  const nlohmann::json& value(std::string_view name) const;

  // The same caller's arguments nested in this call's, such as the items of a menu.
  Call nested(const nlohmann::json& args) const { return Call(args, invocation_); }

  // The optional "label" argument, defaulting to the sending window or web view.
  std::string window_label_argument() const;
  std::string webview_label_argument() const;

 private:
  const nlohmann::json* find(std::string_view name) const;

  const nlohmann::json& args_;
  const Invocation& invocation_;
};

// A built-in group: a named set of commands that answer at once with a JSON value. Commands of
// the group's vocabulary that this platform does not offer yet answer with an error that says
// so; the grant check lets through only the vocabulary, so nothing else reaches a group.
class CommandGroup final : public Plugin {
 public:
  using Command = std::function<nlohmann::json(const Call&)>;
  using Commands = std::map<std::string, Command, std::less<>>;

  CommandGroup(std::string name, Commands commands)
      : name_(std::move(name)), commands_(std::move(commands)) {}
  // Named as pages name it: "core:window" is the group "window".
  CommandGroup(const access::Vocabulary& vocabulary, Commands commands);

  std::string_view name() const override { return name_; }
  std::optional<Error> initialize(Runtime&, const nlohmann::json&) override { return {}; }
  bool handle(std::string_view command, Invocation& invocation) override;

  // The commands this group has handlers for.
  std::vector<std::string_view> command_names() const;

 private:
  std::string name_;
  Commands commands_;
};

// The value, or CommandError with the error's description.
template <typename T>
T value_or_throw(Result<T> result) {
  if (auto* error = std::get_if<Error>(&result)) throw CommandError(error->description);
  return std::move(std::get<T>(result));
}

}  // namespace keel::groups
