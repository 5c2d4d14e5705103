#include <pthread.h>
#include <unistd.h>

#include <cstring>

#include "keel/thread.hpp"
#include "system/thread_name.hpp"

namespace keel {
namespace system {
namespace {

thread_local std::string t_name;
thread_local bool t_keel_thread = false;

}  // namespace

std::string current_thread_name() {
  if (!t_name.empty()) return t_name;
  if (gettid() == getpid()) return "main";
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') return name;
  return "<unnamed>";
}

void set_current_thread_name(const std::string& name) {
  t_name = name;
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

bool on_keel_thread() {
  return t_keel_thread;
}
void mark_keel_thread() {
  t_keel_thread = true;
}

}  // namespace system

namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
  bool failed = false;
};

void* thread_entry(void* arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  system::set_current_thread_name(start->name);
  system::mark_keel_thread();
  try {
    start->body();
  } catch (const system::ThreadAbort&) {
    start->failed = true;
  }
  return nullptr;
}

}  // namespace

ThreadRun run_on_thread(const std::string& name, std::size_t stack_bytes,
                        std::function<void()> body) {
  ThreadStart start{name, std::move(body)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  int err = pthread_attr_setstacksize(&attr, stack_bytes);
  if (err == 0) err = pthread_create(&thread, &attr, &thread_entry, &start);
  pthread_attr_destroy(&attr);
  if (err != 0) return {Error{std::strerror(err)}, false};
  pthread_join(thread, nullptr);
  return {std::nullopt, start.failed};
}

}  // namespace keel
