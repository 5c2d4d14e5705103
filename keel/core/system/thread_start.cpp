/*
 * Keeps each thread's name and a mark for threads started by run_on_thread. The mark decides how
 * fatal ends: a marked thread throws ThreadAbort, which run_thread_start turns into `failed`.
 */
#include "system/thread_start.hpp"

#include "system/thread_name.hpp"

namespace keel::system {
namespace {

thread_local std::string t_name;
thread_local bool t_keel_thread = false;

}  // namespace

std::string current_thread_name() {
  if (!t_name.empty()) return t_name;
  if (is_main_thread()) return "main";
  return system_thread_name().value_or("<unnamed>");
}

void set_current_thread_name(const std::string& name) {
  t_name = name;
  set_system_thread_name(name);
}

bool on_keel_thread() {
  return t_keel_thread;
}
void mark_keel_thread() {
  t_keel_thread = true;
}

void run_thread_start(ThreadStart& start) {
  set_current_thread_name(start.name);
  // This must precede the body, or a fatal error inside it would end the whole process.
  mark_keel_thread();
  try {
    start.body();
  } catch (const ThreadAbort&) {
    start.failed = true;
  }
}

}  // namespace keel::system
