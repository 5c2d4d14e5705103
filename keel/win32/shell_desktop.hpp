#pragma once

#include <functional>
#include <optional>

#include "keel/desktop.hpp"
#include "loop_calls.hpp"

namespace keel::win32 {

// Opens `target` (an address or a path) with its default handler, and waits for the shell: for
// a caller that may wait, such as a dialog at start-up. COM must be set up on the thread.
std::optional<Error> open_with_shell(const std::string& target);

// The desktop's handlers through the shell's own way of opening things (ShellExecuteEx and the
// file manager's selection), never a command line. Each runs on a thread of its own, in its own
// single-threaded apartment as the shell wants: either may wait seconds on DDE or COM, which on
// the loop's thread would hold up the page and the app-local requests. The answer comes back on
// the loop; a call still running when the program ends is ended with it.
class ShellDesktop final : public Desktop {
 public:
  explicit ShellDesktop(const LoopCalls& loop) : loop_(loop) {}

  void open_url(const std::string& url, Done done) override;
  void open_path(const std::string& path, Done done) override;
  void reveal_items(const std::vector<std::string>& paths, Done done) override;

 private:
  void run(std::function<std::optional<Error>()> call, Done done) const;
  const LoopCalls& loop_;
};

}  // namespace keel::win32
