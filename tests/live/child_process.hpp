#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace live {

// A program started for a test, its stderr kept in a file.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& extra_env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once the process ends within `timeout`; nothing if it still runs.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  bool running();
  std::string stderr_text() const;

 private:
  pid_t pid_ = -1;
  std::string stderr_path_;
  std::optional<int> status_;
};

// Runs a program found on PATH to its end and returns what it wrote to stdout; throws when it
// cannot start or ends with a status other than 0.
std::string command_output(const std::vector<std::string>& argv);

}  // namespace live
