#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <optional>

#include "keel/context.hpp"
#include "pages/error_page.hpp"
#include "pages/page_recovery.hpp"

namespace keel::gtk {

// The engine's load errors in the user's terms; nothing for a load that did not fail but was
// cancelled or given up by a policy decision (a download, another navigation).
std::optional<pages::LoadFailure> load_failure_of(const GError* error);

// Runs pages::PageRecovery for each web view: shows keel's error page in place of a main-frame
// document that fails to load or a page that crashed, and reloads when the rule says so. The
// network monitor is started only when a first page waits for the network.
class ErrorPages {
 public:
  // `context` must outlive this.
  explicit ErrorPages(const Context& context) : context_(context) {}
  ~ErrorPages();
  ErrorPages(const ErrorPages&) = delete;
  ErrorPages& operator=(const ErrorPages&) = delete;

  void watch(WebKitWebView* view);
  // Told by the backend when a watched view has committed a new document.
  void committed(WebKitWebView* view);

 private:
  void show(WebKitWebView* view, pages::LoadFailure failure, const char* address);
  void crashed(WebKitWebView* view);
  void network_changed(bool available);

  const Context& context_;
  std::map<WebKitWebView*, pages::PageRecovery> watched_;
  GNetworkMonitor* monitor_ = nullptr;
  gulong monitor_handler_ = 0;
};

}  // namespace keel::gtk
