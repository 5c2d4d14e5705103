#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/caller.hpp"

namespace keel::groups {

// A native object that a page holds by id, such as an image or a menu.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The native objects pages hold, by id. An object belongs to the caller it was made for, and
// goes when its document goes.
class ResourceTable {
 public:
  // The object's id, unique for the run.
  uint64_t add(bridge::Caller owner, std::shared_ptr<Resource> resource);
  // The object when `caller` holds it.
  std::pair<bridge::Holding, std::shared_ptr<Resource>> find(uint64_t id,
                                                             const bridge::Caller& caller);
  // Releases the object when `caller` holds it.
  bridge::Holding close(uint64_t id, const bridge::Caller& caller);
  // Releases what the callers that `gone` covers held.
  void drop(const bridge::Departure& gone);

  // How many entries there are, of every caller.
  size_t size();

 private:
  struct Entry {
    bridge::Caller owner;
    std::shared_ptr<Resource> resource;
  };

  std::mutex mutex_;
  std::map<uint64_t, Entry> entries_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::groups
