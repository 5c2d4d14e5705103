#pragma once

#include <gio/gio.h>

#include <string>

namespace keel::gtk {

// The error's message, and the error freed.
inline std::string take_message(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

// A D-Bus string must be UTF-8; the bus would drop the connection over a string that is not.
inline GVariant* text_value(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return g_variant_new_string(text.c_str());
  }
  return g_variant_new_take_string(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

}  // namespace keel::gtk
