/*
 * Default answers for what a desktop may lack: the operations that can fail return an error naming
 * the missing feature and ignore their arguments, so these defaults never check whether a label
 * exists.
 */
#include "backend/shell_ops.hpp"

#include "backend/unsupported.hpp"

namespace keel {

std::optional<Error> ShellOps::toggle_devtools(std::string_view) {
  return unsupported("the developer tools");
}

// The returned Error converts to a failed Result, so no image is made.
Result<RgbaImage> ShellOps::decode_image(std::span<const uint8_t>, const ImageBounds&) {
  return unsupported("decoding image files");
}

std::optional<Error> ShellOps::set_window_menu(std::string_view, const MenuEntry&) {
  return unsupported("menu bars");
}

std::optional<Error> ShellOps::popup_menu(std::string_view, const MenuEntry&,
                                          std::optional<PhysicalPosition>) {
  return unsupported("pop-up menus");
}

std::optional<Error> ShellOps::show_tray(const TrayEntry&) {
  return unsupported("tray icons");
}

void ShellOps::hide_tray(std::string_view) {}

}  // namespace keel
