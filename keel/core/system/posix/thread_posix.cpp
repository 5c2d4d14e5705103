/*
 * Runs a function on a new POSIX thread with a chosen stack size and waits for it to end. The
 * ThreadStart lives on the caller's stack and is shared by pointer, which holds only because
 * run_on_thread joins before returning.
 */
#include <pthread.h>
#include <unistd.h>

#include <cstring>

#include "keel/thread.hpp"
#include "system/thread_start.hpp"

namespace keel {
namespace system {

bool is_main_thread() {
  // On Linux the main thread's id equals the process id.
  return gettid() == getpid();
}

void set_system_thread_name(const std::string& name) {
  // The system keeps 15 bytes; keel keeps the whole name for its reports.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::optional<std::string> system_thread_name() {
  // Room for 15 bytes and the terminator, the least the call accepts.
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') return name;
  return std::nullopt;
}

}  // namespace system

namespace {

void* thread_entry(void* arg) {
  system::run_thread_start(*static_cast<system::ThreadStart*>(arg));
  return nullptr;
}

}  // namespace

ThreadRun run_on_thread(const std::string& name, std::size_t stack_bytes,
                        std::function<void()> body) {
  system::ThreadStart start{name, std::move(body)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  int err = pthread_attr_setstacksize(&attr, stack_bytes);
  // Skipped when the stack size was refused, so `err` keeps the first failure. These calls return
  // their error instead of setting errno.
  if (err == 0) err = pthread_create(&thread, &attr, &thread_entry, &start);
  pthread_attr_destroy(&attr);
  if (err != 0) return {Error{std::strerror(err)}, false};
  pthread_join(thread, nullptr);
  // `failed` is read only after the join, when the thread can no longer write it.
  return {std::nullopt, start.failed};
}

}  // namespace keel
