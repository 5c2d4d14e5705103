/*
 * Plays the notification server for a test: the bus calls come in, the test reads them and answers
 * as the user. `called` decodes each Notify, gives it an id in the reply and appends it to
 * `shown_`; `wait_shown` hands those entries out one per call, in order of arrival; `activate`
 * sends a signal for an id got that way. `mutex_` guards `shown_` and `taken_`, which the bus
 * callbacks and the test share, and `changed_` wakes a waiting test.
 */
#include "notification_server.hpp"

namespace live {
namespace {

const char* kInterface = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)xml";

}  // namespace

NotificationServer::NotificationServer(const std::string& address)
    : service_(
          address, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", kInterface,
          [this](const char*, const char* method, GVariant* parameters,
                 GDBusMethodInvocation* invocation) { called(method, parameters, invocation); }) {}

void NotificationServer::called(const char* method, GVariant* parameters,
                                GDBusMethodInvocation* invocation) {
  if (g_strcmp0(method, "Notify") == 0) {
    const char *summary = nullptr, *body = nullptr;
    GVariantIter* actions = nullptr;
    // The "&s" strings are borrowed from `parameters` and must not be freed, while "as" allocates
    // an iterator that must be. Each nullptr skips a value.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, nullptr, nullptr, &summary, &body,
                  &actions, nullptr, nullptr);
    Shown shown{0, summary, body, {}};
    const char* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action))
      shown.actions.emplace_back(action);
    g_variant_iter_free(actions);
    std::unique_lock lock(mutex_);
    // Ids start at 1 and follow the order of arrival: the entry with id 3 is `shown_[2]`. Entries
    // must therefore stay in `shown_` after they are taken, or an id would be given twice.
    shown.id = static_cast<uint32_t>(shown_.size() + 1);
    // The program learns the id from this reply and ignores actions on ids it does not know
    // yet: the reply leaves before the test may activate the notification.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
    shown_.push_back(shown);
    lock.unlock();
    changed_.notify_all();
  } else if (g_strcmp0(method, "GetCapabilities") == 0) {
    const char* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (g_strcmp0(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "test", "keel", "1", "1.2"));
  } else {
    // CloseNotification lands here: it gets an empty reply, and its entry stays recorded.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

std::optional<NotificationServer::Shown> NotificationServer::wait_shown(
    std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate also covers a notification that came before this call, which returns at once,
  // and a wakeup without a new entry, which waits on.
  if (!changed_.wait_for(lock, timeout, [this] { return shown_.size() > taken_; })) {
    return std::nullopt;
  }
  // With two entries and `taken_` at 0, the first call returns `shown_[0]` and the second
  // `shown_[1]`.
  return shown_[taken_++];
}

void NotificationServer::activate(uint32_t id, const std::string& key) {
  // The null destination broadcasts the signal, so any program listening on the bus can receive
  // it.
  g_dbus_connection_emit_signal(service_.connection(), nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", id, key.c_str()), nullptr);
}

}  // namespace live
