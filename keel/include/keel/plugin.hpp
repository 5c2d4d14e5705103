#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "keel/context.hpp"
#include "keel/desktop.hpp"
#include "keel/error.hpp"
#include "keel/invocation.hpp"

namespace keel {

// What the shell offers a plug-in while it runs.
class Runtime {
 public:
  virtual const Context& context() const = 0;
  virtual std::optional<GrantScope> plugin_scope(std::string_view plugin) const = 0;
  virtual std::optional<GrantScope> command_scope(uint64_t scope_id) const = 0;
  virtual Desktop& desktop() = 0;

 protected:
  ~Runtime() = default;
};

// A shell extension with its own commands, invoked as "plugin:<name>|<command>".
class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;
  // Called once while the application is built, in plug-in list order, with this plug-in's
  // section of the plug-in settings (null when it has none). An error ends the build.
  virtual std::optional<Error> initialize(Runtime& runtime, const nlohmann::json& settings) = 0;
  // Answers whether the plug-in has `command`; when it does, it replies on the invocation.
  virtual bool handle(std::string_view command, Invocation& invocation) = 0;
  // Script the shell installs in every page before the page's own scripts; empty for none.
  virtual std::string_view page_script() const { return {}; }
};

}  // namespace keel
