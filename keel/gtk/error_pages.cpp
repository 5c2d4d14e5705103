#include "error_pages.hpp"

namespace keel::gtk {

std::optional<pages::LoadFailure> load_failure_of(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return std::nullopt;
  } else if (error->domain == WEBKIT_POLICY_ERROR) {
    if (error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
      return std::nullopt;
    }
    if (error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE)
      return pages::LoadFailure::server_error;
  } else if (error->domain == G_TLS_ERROR) {
    return pages::LoadFailure::insecure_connection;
  } else if (error->domain == SOUP_SESSION_ERROR) {
    // An answer that is not HTTP, too large, or redirected without end.
    return pages::LoadFailure::server_error;
  } else if (error->domain == G_IO_ERROR) {
    // The connection was made, then dropped before a whole answer came.
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_PARTIAL_INPUT:
      case G_IO_ERROR_INVALID_DATA:
        return pages::LoadFailure::server_error;
      default:
        break;
    }
  }
  return pages::LoadFailure::unreachable;
}

ErrorPages::~ErrorPages() {
  if (monitor_handler_ != 0) g_signal_handler_disconnect(monitor_, monitor_handler_);
}

void ErrorPages::watch(WebKitWebView* view) {
  watched_[view] = pages::PageRecovery{};
  // Only the main frame's failures come here; a subresource or an iframe fails inside its page.
  g_signal_connect(view, "load-failed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent, const char* address,
                                  GError* error, ErrorPages* self) -> gboolean {
                     auto failure = load_failure_of(error);
                     if (!failure) return FALSE;
                     self->show(view, *failure, address);
                     return TRUE;
                   }),
                   this);
  // A certificate the engine refuses stays refused: no exception is ever added for it.
  g_signal_connect(view, "load-failed-with-tls-errors",
                   G_CALLBACK(+[](WebKitWebView* view, const char* address, GTlsCertificate*,
                                  GTlsCertificateFlags, ErrorPages* self) -> gboolean {
                     self->show(view, pages::LoadFailure::insecure_connection, address);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  ErrorPages* self) {
                     // Ended on purpose by the shell itself, which then shows what it wants.
                     if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
                     self->crashed(view);
                   }),
                   this);
  g_signal_connect(
      view, "destroy",
      G_CALLBACK(+[](WebKitWebView* view, ErrorPages* self) { self->watched_.erase(view); }), this);
}

void ErrorPages::show(WebKitWebView* view, pages::LoadFailure failure, const char* address) {
  std::string html = pages::error_page_html(context_, failure, address);
  // At the failed address, so that a reload retries it and the page is judged as the one it
  // stands in for. Without a base address the page would be a blank document, which a reload
  // from the page's own button would leave blank.
  webkit_web_view_load_alternate_html(view, html.c_str(), address, address);
  auto& recovery = watched_[view];
  recovery.error_page_requested(failure);
  if (recovery.waits_for_network() && !monitor_) {
    monitor_ = g_network_monitor_get_default();
    monitor_handler_ =
        g_signal_connect(monitor_, "network-changed",
                         G_CALLBACK(+[](GNetworkMonitor*, gboolean available, ErrorPages* self) {
                           self->network_changed(available);
                         }),
                         this);
  }
}

void ErrorPages::committed(WebKitWebView* view) {
  watched_[view].committed();
}

void ErrorPages::crashed(WebKitWebView* view) {
  switch (watched_[view].crashed()) {
    case pages::CrashRecovery::Response::reload:
      webkit_web_view_reload(view);
      break;
    case pages::CrashRecovery::Response::show_error_page:
      // The address of the page that crashed, even when that was the error page standing in
      // for it, so that Reload loads what the window was meant to show.
      if (const char* address = webkit_web_view_get_uri(view)) {
        show(view, pages::LoadFailure::crashed, address);
      }
      break;
  }
}

void ErrorPages::network_changed(bool available) {
  if (!available) return;
  for (const auto& [view, recovery] : watched_) {
    if (recovery.reloads_when_network_returns()) webkit_web_view_reload(view);
  }
}

}  // namespace keel::gtk
