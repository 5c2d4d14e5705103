#pragma once

#include <utility>

#include "pages/crash_recovery.hpp"
#include "pages/error_page.hpp"

namespace keel::pages {

// What one web view shows after a failure and what it does next: keel's error page stands in for
// a main-frame document that failed to load and is retried when the desktop's network returns;
// after a crash the web view reloads, or shows the error page at the address that crashed (see
// CrashRecovery). The backend tells it what happened and does what it answers.
class PageRecovery {
 public:
  PageRecovery() = default;
  explicit PageRecovery(CrashRecovery::Clock clock) : crashes_(std::move(clock)) {}

  // The backend has put the error page for `failure` in place of the web view's document.
  void error_page_requested(LoadFailure failure);
  // A document was committed in the web view: the error page requested last, or another page.
  void committed();
  // The engine's process behind the web view crashed.
  CrashRecovery::Response crashed() { return crashes_.crashed(); }

  // Whether the error page requested last is one the network's return retries: the backend
  // then watches the network.
  bool waits_for_network() const { return retried_; }
  // The desktop's network came back: whether the web view reloads, which it does while it shows
  // an error page that the network's return retries.
  bool reloads_when_network_returns() const { return shown_ == Shown::error_page && retried_; }

 private:
  enum class Shown { page, error_page_requested, error_page };

  Shown shown_ = Shown::page;
  bool retried_ = false;
  CrashRecovery crashes_;
};

}  // namespace keel::pages
