#include "builtin_groups.hpp"

#include <functional>
#include <map>
#include <string>

namespace keel::detail {
namespace {

// A built-in group: a named set of commands. Its commands are added with the command bridge.
class CommandGroup final : public Plugin {
 public:
  using Command = std::function<void(Invocation&)>;

  explicit CommandGroup(std::string name) : name_(std::move(name)) {}

  std::string_view name() const override { return name_; }
  std::optional<Error> initialize(Runtime&, const nlohmann::json&) override { return {}; }
  bool handle(std::string_view command, Invocation& invocation) override {
    auto found = commands_.find(command);
    if (found == commands_.end()) return false;
    found->second(invocation);
    return true;
  }

 private:
  std::string name_;
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> make_builtin_groups() {
  std::vector<std::unique_ptr<Plugin>> groups;
  for (const char* name :
       {"path", "event", "window", "webview", "app", "resources", "image", "menu", "__keel"}) {
    groups.push_back(std::make_unique<CommandGroup>(name));
  }
  return groups;
}

}  // namespace keel::detail
