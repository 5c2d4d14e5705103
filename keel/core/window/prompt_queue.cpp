/*
 * Shows prompts in turn, each answer clearing open_ and starting the next.
 */
#include "window/prompt_queue.hpp"

#include <utility>

namespace keel::window {

void PromptQueue::ask(Prompt prompt) {
  waiting_.push_back(std::move(prompt));
  if (!open_) show_next();
}

void PromptQueue::show_next() {
  if (waiting_.empty()) return;
  open_ = true;
  // Taken off the queue before the call, since a prompt may answer at once and re-enter show_next.
  Prompt prompt = std::move(waiting_.front());
  waiting_.pop_front();
  auto done = std::make_shared<bool>(false);
  prompt([queue = shared_from_this(), done] {
    if (std::exchange(*done, true)) return;
    queue->open_ = false;
    queue->show_next();
  });
}

}  // namespace keel::window
