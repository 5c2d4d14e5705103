#pragma once

#include "keel/desktop.hpp"
#include "loop_calls.hpp"

namespace keel::win32 {

// The desktop's handlers through the shell's own way of opening things (ShellExecuteEx and the
// file manager's selection), never a command line.
class ShellDesktop final : public Desktop {
 public:
  explicit ShellDesktop(const LoopCalls& loop) : loop_(loop) {}

  void open_url(const std::string& url, Done done) override;
  void open_path(const std::string& path, Done done) override;
  void reveal_items(const std::vector<std::string>& paths, Done done) override;

 private:
  void finish(Done done, std::optional<Error> error) const;
  const LoopCalls& loop_;
};

}  // namespace keel::win32
