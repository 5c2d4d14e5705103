/*
 * Runs a group's commands for pages. The handle method finds the command by name, checks that the
 * body can hold named arguments, wraps it in a Call and turns the command's result into the page's
 * reply. The Call accessors read arguments and throw CommandError on bad input, which handle
 * catches, so commands need no error replies of their own.
 */
#include "groups/command_group.hpp"

#include <algorithm>
#include <variant>

#include "backend/unsupported.hpp"
#include "keel/grant_checker.hpp"

namespace keel::groups {
namespace {

std::string quoted(std::string_view name) {
  return "argument \"" + std::string(name) + "\"";
}

}  // namespace

const nlohmann::json* Call::find(std::string_view name) const {
  auto found = args_.find(name);
  // A null argument counts as missing, so the required accessors refuse it as well. On arguments
  // that are not an object, which nested can pass, the library's find gives end() too.
  if (found == args_.end() || found->is_null()) return nullptr;
  return &*found;
}

const nlohmann::json& Call::value(std::string_view name) const {
  // Static because the caller gets a reference, which must still hold after the return.
  static const nlohmann::json null;
  const auto* found = find(name);
  return found ? *found : null;
}

std::optional<std::string> Call::optional_string(std::string_view name) const {
  const auto* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_string()) throw CommandError(quoted(name) + " must be a string");
  return found->get<std::string>();
}

std::string Call::string(std::string_view name) const {
  auto text = optional_string(name);
  if (!text) throw CommandError("missing " + quoted(name));
  return std::move(*text);
}

std::optional<bool> Call::optional_boolean(std::string_view name) const {
  const auto* found = find(name);
  if (!found) return std::nullopt;
  if (!found->is_boolean()) throw CommandError(quoted(name) + " must be true or false");
  return found->get<bool>();
}

bool Call::boolean(std::string_view name) const {
  auto value = optional_boolean(name);
  if (!value) throw CommandError("missing " + quoted(name));
  return *value;
}

double Call::number(std::string_view name) const {
  const auto* found = find(name);
  if (!found) throw CommandError("missing " + quoted(name));
  if (!found->is_number()) throw CommandError(quoted(name) + " must be a number");
  return found->get<double>();
}

uint64_t Call::id(std::string_view name) const {
  const auto* found = find(name);
  if (!found) throw CommandError("missing " + quoted(name));
  // The parser stores 7 as unsigned, while a value built from a C++ int is stored signed, so both
  // are tested. A float such as 7.0 is refused.
  bool non_negative =
      found->is_number_unsigned() || (found->is_number_integer() && found->get<int64_t>() >= 0);
  if (!non_negative) {
    throw CommandError(quoted(name) + " must be a non-negative integer");
  }
  return found->get<uint64_t>();
}

std::vector<std::string> Call::strings(std::string_view name) const {
  const auto* found = find(name);
  if (!found) throw CommandError("missing " + quoted(name));
  auto is_string = [](const nlohmann::json& item) { return item.is_string(); };
  if (!found->is_array() || !std::ranges::all_of(*found, is_string)) {
    throw CommandError(quoted(name) + " must be an array of strings");
  }
  return found->get<std::vector<std::string>>();
}

std::vector<uint8_t> Call::bytes(std::string_view name) const {
  const auto* found = find(name);
  if (!found) throw CommandError("missing " + quoted(name));
  if (!found->is_array()) throw CommandError(quoted(name) + " must be an array of bytes");
  std::vector<uint8_t> out;
  out.reserve(found->size());
  for (const auto& item : *found) {
    // An unsigned item beyond the int64_t range turns negative in the conversion, so the test
    // below zero refuses it: 18446744073709551615 reads as -1.
    if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > 255) {
      throw CommandError(quoted(name) + " must be an array of integers from 0 to 255");
    }
    out.push_back(static_cast<uint8_t>(item.get<int64_t>()));
  }
  return out;
}

std::string Call::window_label_argument() const {
  return optional_string("label").value_or(std::string(window_label()));
}

std::string Call::webview_label_argument() const {
  return optional_string("label").value_or(std::string(webview_label()));
}

// In "core:window" the colon is at 4, so the name starts at 5: "window". Without a colon, npos + 1
// wraps to 0 and the whole name is kept.
CommandGroup::CommandGroup(const access::Vocabulary& vocabulary, Commands commands)
    : CommandGroup(std::string(vocabulary.plugin.substr(vocabulary.plugin.find(':') + 1)),
                   std::move(commands)) {}

std::vector<std::string_view> CommandGroup::command_names() const {
  std::vector<std::string_view> names;
  for (const auto& [name, command] : commands_)
    names.emplace_back(name);
  return names;
}

bool CommandGroup::handle(std::string_view command, Invocation& invocation) {
  const std::string key = "plugin:" + name_ + "|" + std::string(command);
  auto found = commands_.find(command);
  if (found == commands_.end()) {
    invocation.reply.reject(key + ": " + unsupported().description);
    return true;
  }
  const auto* body = std::get_if<nlohmann::json>(&invocation.body);
  // The pointer is null when the body holds something other than JSON. A JSON null is let through
  // as a call without arguments; arrays, strings and numbers are refused.
  if (!body || !(body->is_object() || body->is_null())) {
    invocation.reply.reject(key + ": expects a JSON object of named arguments");
    return true;
  }
  static const nlohmann::json no_arguments = nlohmann::json::object();
  // Call keeps a reference to the arguments. Both arms are const lvalues, so nothing is copied and
  // the reference stays good while the command runs.
  Call call(body->is_null() ? no_arguments : *body, invocation);
  try {
    invocation.reply.resolve(found->second(call));
  } catch (const CommandError& error) {
    invocation.reply.reject(key + ": " + error.what());
  } catch (const CallerNotAllowed&) {
    invocation.reply.reject(not_allowed_message(key));
  }
  return true;
}

void require_yours(bridge::Holding holding, std::string_view missing, uint64_t id) {
  switch (holding) {
    case bridge::Holding::none:
      // With "has no channel with id" and 7 this reads "this page has no channel with id 7".
      throw CommandError("this page " + std::string(missing) + " " + std::to_string(id));
    case bridge::Holding::someone_elses:
      throw CallerNotAllowed{};
    case bridge::Holding::yours:
      return;
  }
}

}  // namespace keel::groups
