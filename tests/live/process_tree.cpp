/*
 * Finds processes by name below a given one. `all_processes` takes a snapshot of /proc as a map
 * from pid to parent, name and state, and `descendants_named` follows the parents upward through
 * that one snapshot.
 */
#include "process_tree.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace live {
namespace {

struct ProcessEntry {
  pid_t parent = 0;
  std::string name;
  char state = '?';
};

// /proc/PID/stat: "PID (NAME) STATE PPID ...", where NAME may itself hold spaces and ')'.
std::map<pid_t, ProcessEntry> all_processes() {
  std::map<pid_t, ProcessEntry> all;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string file = entry.path().filename();
    pid_t pid = 0;
    auto [end, error] = std::from_chars(file.data(), file.data() + file.size(), pid);
    // Only names that are numbers to the last character are processes; "self" is skipped.
    if (error != std::errc() || end != file.data() + file.size()) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching for the last ')' keeps odd names whole: "42 (a) b) S 7" gives the name "a) b",
    // state S and parent 7. A process that has ended meanwhile yields no text and is skipped.
    auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcessEntry process;
    process.name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    rest >> process.state >> process.parent;
    all[pid] = process;
  }
  return all;
}

}  // namespace

std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  auto all = all_processes();
  auto below_root = [&](pid_t pid) {
    // The walk starts at the parent, so `root` itself is not its own descendant. It gives up at
    // pid 1 or at a parent the snapshot lacks.
    for (pid_t at = all.at(pid).parent; at > 1 && all.contains(at); at = all.at(at).parent) {
      if (at == root) return true;
    }
    return false;
  };
  std::vector<pid_t> found;
  for (const auto& [pid, process] : all) {
    if (process.state != 'Z' && process.name.starts_with(name.substr(0, 15)) && below_root(pid)) {
      found.push_back(pid);
    }
  }
  return found;
}

}  // namespace live
