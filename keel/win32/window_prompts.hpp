#pragma once

#include <functional>
#include <memory>

#include "loop_calls.hpp"
#include "window/prompt_queue.hpp"

namespace keel::win32 {

// One window's dialogs (permission prompts, save dialogs, download notices), shown one at a
// time in the order asked, by core's rule (window/prompt_queue.hpp): a second asked while one
// is open waits for its answer, where it would otherwise open inside the first one's modal
// loop. Each runs from the event loop, never inside the engine's event.
class WindowPrompts {
 public:
  // `loop` outlives what is asked.
  explicit WindowPrompts(const LoopCalls& loop) : loop_(loop) {}

  // Runs `dialog`, which shows a modal dialog and returns once it is answered, from the loop
  // when every dialog asked before it has been answered. It runs also when the window has gone
  // meanwhile, and then answers without asking.
  void show(std::function<void()> dialog);

 private:
  const LoopCalls& loop_;
  std::shared_ptr<window::PromptQueue> queue_ = std::make_shared<window::PromptQueue>();
};

}  // namespace keel::win32
