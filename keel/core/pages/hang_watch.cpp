/*
 * Judges a hang by the count and spacing of reports; while a question is open, reports refresh the
 * time but are not counted, and only answered() closes it.
 */
#include "pages/hang_watch.hpp"

namespace keel::pages {

HangWatch::Response HangWatch::unresponsive() {
  auto now = clock_();
  if (last_report_ && now - *last_report_ > kSameHang) reports_ = 0;
  last_report_ = now;
  if (asking_) return Response::wait;
  if (++reports_ < kReportsBeforeAsking) return Response::wait;
  asking_ = true;
  reports_ = 0;
  return Response::ask;
}

void HangWatch::answered() {
  asking_ = false;
  reports_ = 0;
}

void HangWatch::page_replaced() {
  reports_ = 0;
  last_report_.reset();
}

}  // namespace keel::pages
