#pragma once

#include "keel/desktop.hpp"

namespace keel::gtk {

// The desktop's handlers through GIO and the session bus. Nothing here goes through a shell
// or a command line that could be made to say something else.
class GioDesktop final : public Desktop {
 public:
  void open_url(const std::string& url, Done done) override;
  void open_path(const std::string& path, Done done) override;
  void reveal_items(const std::vector<std::string>& paths, Done done) override;
};

}  // namespace keel::gtk
