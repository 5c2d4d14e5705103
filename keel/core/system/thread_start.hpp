#pragma once

#include <functional>
#include <optional>
#include <string>

namespace keel::system {

// What a thread of run_on_thread starts with and how it ended.
struct ThreadStart {
  std::string name;
  std::function<void()> body;
  bool failed = false;
};

// The new thread's whole life: named, marked as keel's, the body run; a fatal error inside
// ends it as failed.
void run_thread_start(ThreadStart& start);

// Each platform's part.
bool is_main_thread();
void set_system_thread_name(const std::string& name);
std::optional<std::string> system_thread_name();

}  // namespace keel::system
