/*
 * Runs each queued dialog as a loop task, then tells the queue it was answered.
 */
#include "window_prompts.hpp"

#include <utility>

namespace keel::win32 {

void WindowPrompts::show(std::function<void()> dialog) {
  // Captures the loop itself, not `this`.
  queue_->ask([&loop = loop_, dialog = std::move(dialog)](window::PromptQueue::Answered answered) {
    loop.post([dialog, answered = std::move(answered)] {
      dialog();
      answered();
    });
  });
}

}  // namespace keel::win32
