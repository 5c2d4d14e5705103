#include "groups/resource_table.hpp"

#include <vector>

namespace keel::groups {

uint64_t ResourceTable::add(std::string webview, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  uint64_t id = next_id_++;
  entries_.emplace(id, Entry{std::move(webview), std::move(resource)});
  return id;
}

// Released objects are destroyed after the lock is let go: a destructor may call into the
// desktop, which may call back.
bool ResourceTable::close(uint64_t id, std::string_view webview) {
  std::shared_ptr<Resource> released;
  std::lock_guard lock(mutex_);
  auto found = entries_.find(id);
  if (found == entries_.end() || found->second.webview != webview) return false;
  released = std::move(found->second.resource);
  entries_.erase(found);
  return true;
}

void ResourceTable::drop_webview(std::string_view webview) {
  std::vector<std::shared_ptr<Resource>> released;
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.webview != webview) {
      ++it;
      continue;
    }
    released.push_back(std::move(it->second.resource));
    it = entries_.erase(it);
  }
}

}  // namespace keel::groups
