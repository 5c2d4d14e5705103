/*
 * Collects the plug-ins and the command handler that a run takes over, starting with a handler
 * that answers false.
 */
#include "keel/builder.hpp"

#include <algorithm>

namespace keel {

Builder::Builder() : handler_([](Invocation&) { return false; }) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  // A later plug-in replaces one of the same name and goes to the end of the order.
  std::erase_if(plugins_, [&](const auto& listed) { return listed->name() == plugin->name(); });
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

}  // namespace keel
