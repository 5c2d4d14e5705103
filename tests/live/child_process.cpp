/*
 * Starts child programs with posix_spawn, in two ways. ChildProcess leaves the child running with
 * its stderr going to a temporary file, and running() is where its end is noticed and recorded for
 * wait_exit() and the destructor. command_output() instead blocks, collecting stdout through a
 * pipe until the child ends.
 */
#include "child_process.hpp"
#include "test_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace live {
namespace {

// The null-terminated pointer array that exec wants, pointing into `strings`.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  // The pointers borrow the strings' buffers, so the vector passed in must stay alive and
  // unchanged until the spawn.
  std::vector<char*> pointers;
  for (auto& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& extra_env) {
  char path[] = "/tmp/live-stderr-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  stderr_path_ = path;

  std::vector<std::string> env_strings;
  // Inherited entries that extra_env overrides are dropped, so the child does not see both values:
  // with LANG in extra_env, "LANG=C" is skipped here.
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    if (!extra_env.contains(entry.substr(0, entry.find('=')))) env_strings.push_back(entry);
  }
  for (const auto& [key, value] : extra_env)
    env_strings.push_back(key + "=" + value);
  auto envp = c_strings(env_strings);

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  auto argv = c_strings(argv_strings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
  int err = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  if (err != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
  // running() also reaps a child that has already ended, so the signal is not sent to a process id
  // the system may have reused.
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  unlink(stderr_path_.c_str());
}

bool ChildProcess::running() {
  // A child can be reaped only once; without the stored status, a later waitpid would fail and the
  // child would seem to be running.
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // running() is tested before the clock, so even a zero timeout checks the child once.
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

std::string ChildProcess::stderr_text() const {
  return test_files::file_bytes(stderr_path_);
}

std::string command_output(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv_strings(argv);
  auto args = c_strings(argv_strings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = -1;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds the write end open, read never reports end of file and the loop below
  // would not finish.
  close(pipe_fds[1]);
  if (err != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("cannot start " + argv.front());
  }
  std::string out;
  char buffer[4096];
  // Drain the pipe before waitpid: a child with more output than the pipe holds blocks until
  // someone reads.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv.front() + " failed");
  return out;
}

}  // namespace live
