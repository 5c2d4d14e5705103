#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keel/error.hpp"

namespace keel {

// The desktop's own handlers, as the shell reaches them on this platform. Each operation
// finishes later, on the event loop's thread, with nothing or the error.
class Desktop {
 public:
  using Done = std::function<void(std::optional<Error>)>;

  // Opens `url` with the desktop's default handler for its scheme.
  virtual void open_url(const std::string& url, Done done) = 0;
  // Opens the file or folder at the absolute `path` with the desktop's default handler.
  virtual void open_path(const std::string& path, Done done) = 0;
  // Shows the items at the absolute `paths` selected in the file manager; without one that
  // can, opens the folders that hold them.
  virtual void reveal_items(const std::vector<std::string>& paths, Done done) = 0;

 protected:
  ~Desktop() = default;
};

}  // namespace keel
