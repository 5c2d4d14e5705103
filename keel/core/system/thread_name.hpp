#pragma once

#include <string>

namespace keel::system {

// The name fatal reports use. Kept by keel because the system's own name is cut to 15 bytes.
std::string current_thread_name();
void set_current_thread_name(const std::string& name);

// Thrown by keel::fatal on a thread of run_on_thread; caught by its entry, nowhere else.
struct ThreadAbort {};
bool on_keel_thread();
void mark_keel_thread();

}  // namespace keel::system
