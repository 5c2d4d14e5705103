#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace keel {

// What a backend keeps of its windows or web views, by the label pages name them with.
template <typename Handle>
using Labelled = std::map<std::string, Handle, std::less<>>;

// The handle labelled `label`, or null when no window has that label.
template <typename Handle>
Handle find_labelled(const Labelled<Handle>& all, std::string_view label) {
  auto found = all.find(label);
  return found == all.end() ? nullptr : found->second;
}

// The labels in use, in order.
template <typename Handle>
std::vector<std::string> labels_of(const Labelled<Handle>& all) {
  std::vector<std::string> labels;
  labels.reserve(all.size());
  for (const auto& entry : all)
    labels.push_back(entry.first);
  return labels;
}

}  // namespace keel
