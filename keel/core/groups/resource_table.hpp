#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace keel::groups {

// A native object that a page holds by id, such as an image or a menu.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The native objects pages hold, by id. A page reaches only its own web view's objects, and
// they go when the page goes.
class ResourceTable {
 public:
  // The object's id, unique for the run.
  uint64_t add(std::string webview, std::shared_ptr<Resource> resource);
  // Releases the object; false when `webview` holds none with that id.
  bool close(uint64_t id, std::string_view webview);
  void drop_webview(std::string_view webview);

 private:
  struct Entry {
    std::string webview;
    std::shared_ptr<Resource> resource;
  };

  std::mutex mutex_;
  std::map<uint64_t, Entry> entries_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::groups
