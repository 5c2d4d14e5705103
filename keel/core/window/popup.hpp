#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keel/config.hpp"
#include "keel/grant_checker.hpp"

namespace keel::window {

// A window the program defined, or a popup that one of its pages opened.
enum class WindowKind { defined, popup };

// Whether a page's request for a new window opens a popup: only when the user's own action
// asked for it (`by_user`, as the engine says), so that no page opens windows on its own; and
// only from a defined window, so that popups stay one level deep.
bool may_open_popup(WindowKind requester, bool by_user);

// Whether a window of `kind` keeps the program running while it is open: a defined window does;
// a popup does not, as it closes with its opener's window.
bool keeps_program_running(WindowKind kind);

// What a page in a window of `kind` may count as for the grant check. A popup's pages are remote
// whatever they load: any site can open one, at any address.
LocalContent local_content_in(WindowKind kind);

// A rectangle on the desktop in logical pixels, the unit of a page's window features.
struct LogicalRect {
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

// The window features a page asked for; each may be missing.
struct PopupFeatures {
  std::optional<int32_t> x, y, width, height;
};

inline constexpr int32_t kPopupDefaultWidth = 500;
inline constexpr int32_t kPopupDefaultHeight = 600;
inline constexpr int32_t kPopupMinWidth = 200;
inline constexpr int32_t kPopupMinHeight = 150;

// Where the popup opens and how large: the size asked for, else the default, no smaller than
// the minimum and no larger than `work_area` (the opener's monitor without its panels); the
// position asked for, else centred on `opener`; in both cases moved wholly onto the work area.
LogicalRect popup_geometry(const PopupFeatures& asked, const LogicalRect& opener,
                           const LogicalRect& work_area);

// Gives each popup its own label, "popup-1", "popup-2", ...: never the label of a `defined`
// window or of an `open` one, never "main", and never one used before in this run, so that
// nothing meant for a closed popup reaches a later one.
class PopupLabels {
 public:
  std::string next(std::span<const WindowConfig> defined, std::span<const std::string> open);

 private:
  uint64_t issued_ = 0;
};

// The popup's title: its page's, or the page's address while the page has none.
std::string popup_title(std::string_view page_title, std::string_view page_address);

}  // namespace keel::window
