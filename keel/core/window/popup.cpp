/*
 * Holds the rules for popups: who may open one, what it may count as, where it goes and what it is
 * called. The functions depend on their arguments alone, while PopupLabels keeps a counter and so
 * must live as long as labels may not repeat. Geometry is worked out one axis at a time by fit,
 * which settles the length first because centring and the last possible start depend on it.
 */
#include "window/popup.hpp"

#include <algorithm>

namespace keel::window {
namespace {

// One side of the popup: its length, then its start, both kept on the work area's span.
struct Span {
  int32_t start, length;
};

Span fit(std::optional<int32_t> asked_start, std::optional<int32_t> asked_length,
         int32_t fallback_length, int32_t min_length, Span opener, Span work) {
  int32_t length = asked_length.value_or(fallback_length);
  length = std::max(length, min_length);
  // A work area smaller than the minimum still holds the whole window.
  if (work.length > 0) length = std::min(length, work.length);
  // Summed in 64 bits, as a start plus a length can overflow int32_t.
  int64_t start = asked_start ? int64_t{*asked_start}
                              : int64_t{opener.start} + (int64_t{opener.length} - length) / 2;
  int64_t last = int64_t{work.start} + work.length - length;
  // A start of 1800 with length 500 on a work area from 0 to 1920 moves back to 1420. The inner
  // max keeps the upper bound from falling below the lower one when the work area is empty, which
  // std::clamp does not allow.
  start = std::clamp<int64_t>(start, work.start, std::max<int64_t>(last, work.start));
  return {static_cast<int32_t>(start), length};
}

}  // namespace

bool may_open_popup(WindowKind requester, bool by_user) {
  return by_user && requester == WindowKind::defined;
}

bool keeps_program_running(WindowKind kind) {
  return kind == WindowKind::defined;
}

LocalContent local_content_in(WindowKind kind) {
  return kind == WindowKind::defined ? LocalContent::by_origin : LocalContent::never;
}

LogicalRect popup_geometry(const PopupFeatures& asked, const LogicalRect& opener,
                           const LogicalRect& work_area) {
  auto across = fit(asked.x, asked.width, kPopupDefaultWidth, kPopupMinWidth,
                    {opener.x, opener.width}, {work_area.x, work_area.width});
  auto down = fit(asked.y, asked.height, kPopupDefaultHeight, kPopupMinHeight,
                  {opener.y, opener.height}, {work_area.y, work_area.height});
  return {across.start, down.start, across.length, down.length};
}

std::string PopupLabels::next(std::span<const WindowConfig> defined,
                              std::span<const std::string> open) {
  for (;;) {
    // A number skipped because its label is taken is used up as well.
    std::string label = "popup-" + std::to_string(++issued_);
    bool taken = std::find(open.begin(), open.end(), label) != open.end() ||
                 std::any_of(defined.begin(), defined.end(),
                             [&](const WindowConfig& window) { return window.label == label; });
    if (!taken) return label;
  }
}

std::string popup_title(std::string_view page_title, std::string_view page_address) {
  return std::string(page_title.empty() ? page_address : page_title);
}

}  // namespace keel::window
