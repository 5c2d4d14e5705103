/*
 * Writes one flag byte, the text and a closing NUL, which the reader takes as the text's end.
 */
#include "answer_body.hpp"

#include <string_view>

#include "bridge/json_writer.hpp"
#include "text/utf8.hpp"

namespace keel::gtk {

void append_answer_body(std::string& out, const Response& response) {
  out.push_back(response.ok ? 1 : 0);
  // An error value that is not a string is written as JSON too.
  if (response.ok || !response.value.is_string()) {
    bridge::append_json(out, response.value, bridge::NonAscii::escaped);
  } else {
    std::string_view text = response.value.get_ref<const std::string&>();
    text = text.substr(0, text.find('\0'));
    if (text::is_valid_utf8(text)) {
      out.append(text);
    } else {
      out += text::repair_utf8(text);
    }
  }
  out.push_back('\0');
}

}  // namespace keel::gtk
