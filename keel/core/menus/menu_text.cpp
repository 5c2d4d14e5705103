/*
 * Builds the single string a Windows menu takes for an item from a page's text and its
 * accelerator. The text has its marks doubled before the tab and label are joined on, so the
 * doubling never touches them. An accelerator that yields no label leaves the text without a tab.
 */
#include "menus/menu_text.hpp"

#include <array>
#include <utility>

namespace keel::menus {

std::string with_marks_doubled(std::string_view text, char mark) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == mark) out += mark;
  }
  return out;
}

std::optional<std::string> windows_accelerator_label(const Accelerator& accelerator) {
  if (accelerator.super) return std::nullopt;
  // Keys written as Windows menus write them; the others by their names.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kShort{{
      {"Delete", "Del"},
      {"Escape", "Esc"},
      {"Insert", "Ins"},
      {"PageUp", "PgUp"},
      {"PageDown", "PgDn"},
      {"Backspace", "Backspace"},
      {"Enter", "Enter"},
      {"Plus", "+"},
      {"Minus", "-"},
      {"Equal", "="},
      {"Comma", ","},
      {"Period", "."},
  }};
  std::string label;
  if (accelerator.control) label += "Ctrl+";
  if (accelerator.alt) label += "Alt+";
  if (accelerator.shift) label += "Shift+";
  std::string_view key = accelerator.key;
  // The scan goes on after a match, comparing the written form from then on, so no written form
  // may equal a later name in the table. "PageUp" becomes "PgUp" and stays so; "S" matches nothing
  // and is kept.
  for (auto [name, written] : kShort) {
    if (name == key) key = written;
  }
  return label.append(key);
}

std::string windows_menu_text(std::string_view text,
                              const std::optional<Accelerator>& accelerator) {
  std::string out = with_marks_doubled(text, '&');
  if (accelerator) {
    if (auto label = windows_accelerator_label(*accelerator)) out.append("\t").append(*label);
  }
  return out;
}

}  // namespace keel::menus
