#pragma once

// The interface tables need the socket headers' address types first.
#include <winsock2.h>
#include <ws2ipdef.h>
// After them:
#include <iphlpapi.h>

#include <functional>

#include "loop_calls.hpp"

namespace keel::win32 {

// Tells, on the loop's thread, when the desktop's network interfaces change: a network may
// have come back. Windows says nothing of whether it did, so the one told looks again itself.
class NetworkWatch {
 public:
  using Changed = std::function<void()>;

  // `loop` outlives the watch.
  NetworkWatch(const LoopCalls& loop, Changed changed)
      : loop_(loop), changed_(std::move(changed)) {}
  ~NetworkWatch() { stop(); }
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // Starts watching, once; false when the system will not tell, and nothing is ever told then.
  bool start();
  void stop();

 private:
  static void NETIOAPI_API_ interface_changed(void* context, MIB_IPINTERFACE_ROW* row,
                                              MIB_NOTIFICATION_TYPE kind);

  const LoopCalls& loop_;
  Changed changed_;
  HANDLE notification_ = nullptr;
};

}  // namespace keel::win32
