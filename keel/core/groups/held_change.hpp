#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include <nlohmann/json.hpp>

#include "groups/command_group.hpp"

namespace keel::groups {

namespace detail {
template <typename T>
T copy_of(const T& value) {
  return value;
}
template <typename... Parts>
std::tuple<Parts...> copy_of(const std::tuple<Parts&...>& parts) {
  return parts;
}
}  // namespace detail

// A command that changes one thing a page holds and then shows it again as it now is: `find`
// gives the caller's thing, `apply` changes it, `show` shows it. `shown` names what of it the
// shell shows (a reference, or a std::tie of references): when the shell refuses the change
// (`show` throws CommandError), that is put back as it was, so that what the page holds stays as
// the shell shows it.
template <typename Held, typename Shown>
CommandGroup::Command change_and_show(std::function<std::shared_ptr<Held>(const Call&)> find,
                                      Shown shown, std::function<void(const Call&, Held&)> apply,
                                      std::function<void(Held&)> show) {
  return [find, shown, apply, show](const Call& call) -> nlohmann::json {
    auto held = find(call);
    auto before = detail::copy_of(shown(*held));
    apply(call, *held);
    try {
      show(*held);
    } catch (const CommandError&) {
      shown(*held) = std::move(before);
      throw;
    }
    return nullptr;
  };
}

}  // namespace keel::groups
