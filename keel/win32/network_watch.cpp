#include "network_watch.hpp"

namespace keel::win32 {

bool NetworkWatch::start() {
  if (notification_) return true;
  return NotifyIpInterfaceChange(AF_UNSPEC, &NetworkWatch::interface_changed, this, FALSE,
                                 &notification_) == NO_ERROR;
}

void NetworkWatch::stop() {
  // Waits for a call already under way, so that none reaches a watch that has gone.
  if (notification_) CancelMibChangeNotify2(notification_);
  notification_ = nullptr;
}

void NETIOAPI_API_ NetworkWatch::interface_changed(void* context, MIB_IPINTERFACE_ROW*,
                                                   MIB_NOTIFICATION_TYPE) {
  // On a thread of the system's: the loop's thread is told.
  auto* watch = static_cast<NetworkWatch*>(context);
  watch->loop_.post(watch->changed_);
}

}  // namespace keel::win32
