#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace live {

// One object a test plays on the bus at `address`, under a well-known name, served on a thread
// of its own so that the program under test can call it while the test waits.
class BusService {
 public:
  // sender, method, parameters, invocation: the handler answers the invocation.
  using Handler = std::function<void(const char*, const char*, GVariant*, GDBusMethodInvocation*)>;

  // Throws when the bus cannot be reached.
  BusService(const std::string& address, const std::string& name, const std::string& path,
             const char* interface_xml, Handler handler);
  ~BusService();
  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  GDBusConnection* connection() const { return bus_; }

 private:
  void serve(const std::string& address, const std::string& name, const std::string& path,
             const char* interface_xml);

  Handler handler_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  bool ready_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
};

}  // namespace live
