#include "groups/channel_table.hpp"

namespace keel::groups {

uint64_t ChannelTable::open(std::string webview) {
  std::lock_guard lock(mutex_);
  uint64_t id = next_id_++;
  channels_.emplace(id, Channel{std::move(webview), {}});
  return id;
}

bool ChannelTable::push(uint64_t id, nlohmann::json message) {
  std::lock_guard lock(mutex_);
  auto found = channels_.find(id);
  if (found == channels_.end()) return false;
  found->second.queued.push_back(std::move(message));
  return true;
}

std::optional<std::vector<nlohmann::json>> ChannelTable::take(uint64_t id,
                                                              std::string_view webview) {
  std::lock_guard lock(mutex_);
  auto found = channels_.find(id);
  if (found == channels_.end() || found->second.webview != webview) return std::nullopt;
  return std::exchange(found->second.queued, {});
}

void ChannelTable::drop_webview(std::string_view webview) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_,
                [webview](const auto& entry) { return entry.second.webview == webview; });
}

}  // namespace keel::groups
