#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "child_process.hpp"

namespace live {

// A private session bus in the scratch home that lives as long as this.
class SessionBus {
 public:
  SessionBus();
  std::string address() const { return "unix:path=" + socket_.string(); }
  // The environment that puts a program on this bus.
  std::map<std::string, std::string> env() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", address()}};
  }
  // Whether some program owns `name` on this bus within `timeout`.
  bool wait_for_owner(const std::string& name, std::chrono::milliseconds timeout) const;

 private:
  std::filesystem::path socket_;
  ChildProcess daemon_;
};

// Puts the programs the test starts on `bus` while it lives.
class OnBus {
 public:
  explicit OnBus(const SessionBus& bus);
  ~OnBus();
  OnBus(const OnBus&) = delete;
  OnBus& operator=(const OnBus&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace live
