#include <cstdint>
#include <string>

#include "src/commands.hpp"

namespace corvane {
namespace {

// What a value of the wrong type is called in the error text. A number with a fraction or
// exponent is written as JSON writes it: the shortest form that reads back to the same value.
std::string describe(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + value.dump() + "`";
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    default:  // strings are accepted, and nothing else comes from a JSON text
      return value.type_name();
  }
}

// The text of the argument `name`, or nothing with `problem` saying why.
const std::string* name_argument(const keel::Body& body, std::string& problem) {
  const auto* json = std::get_if<nlohmann::json>(&body);
  if (!json) {
    problem = "command greet expected a value for key name but the IPC call used a bytes payload";
    return nullptr;
  }
  auto name = json->is_object() ? json->find("name") : json->end();
  if (name == json->end()) {
    problem = "command greet missing required key name";
    return nullptr;
  }
  if (!name->is_string()) {
    problem = "invalid type: " + describe(*name) + ", expected a borrowed string";
    return nullptr;
  }
  return &name->get_ref<const std::string&>();
}

}  // namespace

bool dispatch_command(keel::Invocation& invocation) {
  if (invocation.name != "greet") return false;
  std::string problem;
  if (const auto* name = name_argument(invocation.body, problem)) {
    invocation.reply.resolve(greet(*name));
  } else {
    invocation.reply.reject("invalid args `name` for command `greet`: " + problem);
  }
  return true;
}

}  // namespace corvane
