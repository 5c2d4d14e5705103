/*
 * Starts a keel_host process with pipes on its stdin and stdout and drives it with one JSON object
 * a line. The constructor writes the page files to a scratch folder and spawns the host; the
 * destructor ends the host and removes the folder. Calls that ask something of the host go through
 * request, which numbers the message and reads lines until the answer with that number comes.
 * Whoever waits drops the lines it does not want, so an event that arrives during a request cannot
 * be waited for afterwards.
 */
#include "keel_host_client.hpp"
#include "test_files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace live {

KeelHost::KeelHost(const std::string& label, const std::string& address,
                   const std::vector<std::pair<std::string, std::string>>& files,
                   const std::string& channel) {
  char folder[] = "/tmp/keel-host-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
  scratch_ = folder;
  std::vector<std::string> args{KEEL_HOST_BINARY};
  if (!channel.empty()) args.push_back("--channel=" + channel);
  args.push_back(label);
  args.push_back(address);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string file = scratch_ + "/file" + std::to_string(i);
    std::ofstream(file, std::ios::binary) << files[i].second;
    args.push_back(files[i].first);
    args.push_back(file);
  }
  // These pointers lead into the strings of args, so args must not change until the spawn is done.
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Close-on-exec keeps the host from inheriting the client's ends. If it held a copy of in[1],
  // its stdin would never reach its end and closing to_host_ would not stop it.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file rather than a pipe: the host can write any amount without blocking, and the error
  // messages here can quote it.
  int err = open((scratch_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  int failed = posix_spawn(&pid_, KEEL_HOST_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The client gives up its copies of the host's ends. With out[1] still open here, reading would
  // never report that the host has ended.
  close(in[0]);
  close(out[1]);
  close(err);
  to_host_ = in[1];
  from_host_ = out[0];
  if (failed != 0) throw std::runtime_error("cannot start keel_host");
}

KeelHost::~KeelHost() {
  // The host ends itself when its input closes, and takes the web engine's processes with it.
  close(to_host_);
  close(from_host_);
  // An exit status collected earlier makes this return at once, so a process already reaped is not
  // signalled. The blocking waitpid after SIGKILL leaves no zombie behind.
  if (!wait_exit(std::chrono::seconds(5))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove_all(scratch_);
}

// Asks every 100 ms, and at least once even with a zero timeout. A process can be reaped only
// once, so status_ keeps the result for later calls.
std::optional<int> KeelHost::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // As in a shell, death by a signal is 128 plus its number: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() < deadline) {
      usleep(100'000);
    } else {
      break;
    }
  }
  return status_;
}

// One read may bring several lines or part of one, so pending_ keeps what follows the newline.
// After "A\nB" arrives, A is returned and B waits for its own newline. Buffered lines are looked
// at first and are returned even when the deadline has passed.
nlohmann::json KeelHost::next_line(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return nlohmann::json::parse(line);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{from_host_, POLLIN, 0};
    // The remaining time is tested before poll, since a negative timeout would make poll wait
    // without limit.
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("keel_host did not answer in time; its stderr:\n" + stderr_text());
    }
    char buffer[65536];
    ssize_t got = read(from_host_, buffer, sizeof buffer);
    if (got <= 0) throw std::runtime_error("keel_host has ended; its stderr:\n" + stderr_text());
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

// The deadline is fixed once, so lines skipped on the way do not extend the wait. A page in any
// web view counts, a popup's too.
void KeelHost::wait_loaded(const std::string& prefix, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto line = next_line(deadline);
    if (line.value("event", "") == "loaded" && line["uri"].get<std::string>().starts_with(prefix)) {
      return;
    }
  }
}

nlohmann::json KeelHost::wait_event(const std::string& name, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto line = next_line(deadline);
    if (line.value("event", "") == name) return line;
  }
}

// Takes the message by value because it adds the id. An answer with "ok" false, as for a script
// that throws or an unknown web view label, becomes an exception.
nlohmann::json KeelHost::request(nlohmann::json message, std::chrono::milliseconds timeout) {
  int id = next_id_++;
  message["id"] = id;
  std::string line = message.dump() + "\n";
  if (write(to_host_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("cannot write to keel_host");
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto answer = next_line(deadline);
    // Events carry no id and read as 0, which matches no request because ids start at 1. A late
    // answer to a request that timed out is passed over here too.
    if (answer.value("id", 0) != id) continue;
    if (!answer["ok"].get<bool>()) {
      throw std::runtime_error("the request failed: " + answer["error"].get<std::string>());
    }
    return answer["value"];
  }
}

nlohmann::json KeelHost::run(const std::string& script, std::chrono::milliseconds timeout) {
  return request({{"script", script}}, timeout);
}

nlohmann::json KeelHost::run_in(const std::string& webview, const std::string& script,
                                std::chrono::milliseconds timeout) {
  return request({{"script", script}, {"webview", webview}}, timeout);
}

bool KeelHost::deliver(const std::string& webview, uint64_t frame, const std::string& origin,
                       uint64_t callback, const nlohmann::json& payload) {
  return request({{"deliver",
                   {{"webview", webview},
                    {"frame", frame},
                    {"origin", origin},
                    {"callback", callback},
                    {"payload", payload}}}},
                 std::chrono::seconds(30))
      .get<bool>();
}

void KeelHost::network_changed(bool available) {
  // The host answers after emitting the signal, so its handlers have run when this returns.
  request({{"network", available}}, std::chrono::seconds(30));
}

nlohmann::json KeelHost::spelling() {
  return request({{"spelling", true}}, std::chrono::seconds(30));
}

nlohmann::json KeelHost::widget(const std::string& name) {
  return request({{"widget", name}}, std::chrono::seconds(30));
}

nlohmann::json KeelHost::setting(const std::string& name) {
  return request({{"setting", name}}, std::chrono::seconds(30));
}

bool KeelHost::choose_menu_item(const std::string& name) {
  return request({{"choose", name}}, std::chrono::seconds(30)).get<bool>();
}

void KeelHost::load(const std::string& address) {
  request({{"load", address}}, std::chrono::seconds(30));
}

bool KeelHost::click(const std::string& name) {
  return request({{"click", name}}, std::chrono::seconds(30)).get<bool>();
}

// The host queues these answers and each save dialog takes the oldest. Call this before the
// download starts: a dialog that finds the queue empty is cancelled at once.
void KeelHost::save_as(const std::optional<std::string>& path) {
  request({{"save-as", path ? nlohmann::json(*path) : nlohmann::json(nullptr)}},
          std::chrono::seconds(30));
}

void KeelHost::answer_permission(std::optional<bool> allowed) {
  // Queued like the save dialog answers, in a queue of its own; null stands for a prompt closed
  // unanswered.
  request({{"permission-answer", allowed ? nlohmann::json(*allowed) : nlohmann::json(nullptr)}},
          std::chrono::seconds(30));
}

std::vector<std::string> KeelHost::prompts() {
  // Reading does not clear the host's list, so each call returns the earlier questions again.
  return request({{"prompts", true}}, std::chrono::seconds(30)).get<std::vector<std::string>>();
}

nlohmann::json KeelHost::holdings() {
  return request({{"holdings", true}}, std::chrono::seconds(30));
}

std::string KeelHost::stderr_text() const {
  return test_files::file_bytes(scratch_ + "/stderr");
}

}  // namespace live
