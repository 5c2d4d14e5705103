/*
 * Works by order of calls: the first commit after a request is the error page, any other an
 * ordinary page.
 */
#include "pages/page_recovery.hpp"

namespace keel::pages {

void PageRecovery::error_page_requested(LoadFailure failure) {
  shown_ = Shown::error_page_requested;
  retried_ = retried_when_network_returns(failure);
}

void PageRecovery::committed() {
  shown_ = shown_ == Shown::error_page_requested ? Shown::error_page : Shown::page;
}

}  // namespace keel::pages
