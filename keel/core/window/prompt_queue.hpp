#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace keel::window {

// The questions one window puts to its user (a permission, where to save a download, how a
// download ended), one at a time and in the order they were asked: a question asked while
// another is open waits for its answer, rather than opening over it.
//
// Owned through a shared_ptr: an open question holds the queue until it is answered, so that
// those asked after it are still put (and answered) when the window has gone meanwhile.
class PromptQueue : public std::enable_shared_from_this<PromptQueue> {
 public:
  // Calls once answered or closed; later calls change nothing.
  using Answered = std::function<void()>;
  // Shows a question, and calls the function it is given once the user has answered it.
  using Prompt = std::function<void(Answered answered)>;

  // Shows `prompt` now when no question is open, or once every one asked before it is answered.
  void ask(Prompt prompt);

 private:
  void show_next();

  std::deque<Prompt> waiting_;
  bool open_ = false;
};

}  // namespace keel::window
