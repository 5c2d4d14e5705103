/*
 * Puts together the HTML page shown when a document fails to load, as one string with its style
 * and icon inside it, so that it needs no further request. The failure value selects the sentence
 * and the button's label, while the context supplies the name and the icon. Texts pass through
 * escape_html on their way in; the icon's markup and the style go in as they are.
 */
#include "pages/error_page.hpp"

#include "pages/png_data_uri.hpp"

namespace keel::pages {
namespace {

// Text and attribute values alike.
std::string escape_html(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // One pass over the input, so the "&" of an entity just written is not escaped again: "a<b&c"
  // becomes "a&lt;b&amp;c".
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Light and dark follow the desktop's preference; the layout holds from 380 x 560 up.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; --page: #f5f5f3; --text: #1f1f22; --quiet: #5d5d63;
  --button: #2f5fd0; --button-text: #ffffff; }
@media (prefers-color-scheme: dark) {
  :root { --page: #1d1d20; --text: #ececef; --quiet: #a3a3aa; --button: #7097ff;
    --button-text: #0d0d10; }
}
html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: var(--page);
  color: var(--text); font: 15px/1.45 system-ui, sans-serif; }
main { box-sizing: border-box; width: 100%; max-width: 32rem; padding: 24px; }
header { display: flex; align-items: center; gap: 12px; margin-bottom: 20px; }
header img { width: 32px; height: 32px; flex: none; }
h1 { margin: 0; font-size: 18px; font-weight: 600; }
p { margin: 0 0 8px; }
#address { margin-bottom: 24px; color: var(--quiet); font-size: 13px; overflow-wrap: anywhere; }
button { font: inherit; padding: 8px 20px; border: 0; border-radius: 6px;
  background: var(--button); color: var(--button-text); cursor: pointer; }
button:focus-visible { outline: 2px solid var(--text); outline-offset: 2px; }
)css";

// The window icon at its size in CSS pixels, and for a display of a higher scale each of its other
// sizes that is a whole multiple of it, which the engine picks from by the scale; nothing without
// an icon.
std::string icon_html(const Context& context) {
  if (!context.default_window_icon) return {};
  const Image& base = *context.default_window_icon;
  auto uri = png_data_uri(base);
  if (!uri) return {};
  std::string larger;
  for (const auto& image : context.window_icon_sizes) {
    // Only square images larger than the base and a whole multiple of its width are used. With a
    // base of 32, 64 is offered as 2x, while 32 and 48 are passed over. The zero test must stand
    // before the remainder, which would otherwise divide by zero.
    if (image.width != image.height || image.width <= base.width || base.width == 0 ||
        image.width % base.width != 0) {
      continue;
    }
    // A size that cannot be encoded is left out, and the icon still appears with the others.
    if (auto image_uri = png_data_uri(image)) {
      larger += ", " + *image_uri + " " + std::to_string(image.width / base.width) + "x";
    }
  }
  std::string html = "<img alt=\"\" src=\"" + *uri + "\"";
  // Each larger entry begins with its own comma, so the list follows the base directly: base 1x,
  // then the 64 pixel image 2x.
  if (!larger.empty()) html += " srcset=\"" + *uri + " 1x" + larger + "\"";
  return html + ">";
}

}  // namespace

std::string_view load_failure_sentence(LoadFailure failure) {
  // With no default case, a compiler can warn when a new failure has no sentence; the return after
  // the switch answers for values outside the enumeration.
  switch (failure) {
    case LoadFailure::unreachable:
      return "The server could not be reached.";
    case LoadFailure::insecure_connection:
      return "A secure connection to the server could not be made.";
    case LoadFailure::server_error:
      return "The server did not send a page that can be shown.";
    case LoadFailure::crashed:
      return "The page stopped working.";
  }
  return "The page could not be loaded.";
}

std::string_view load_failure_action(LoadFailure failure) {
  return failure == LoadFailure::crashed ? "Reload" : "Try again";
}

bool retried_when_network_returns(LoadFailure failure) {
  // A crash did not come from the network, so its return changes nothing there; every other
  // failure, server_error included, is tried again.
  return failure != LoadFailure::crashed;
}

std::string error_page_html(const Context& context, LoadFailure failure, std::string_view address) {
  // Escaped once here because the name is used twice, in the title and in the heading. The icon's
  // alt text is empty since this heading stands beside it.
  std::string name = escape_html(context.product_name());
  std::string icon = icon_html(context);
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width\">\n";
  page += "<title>" + name + "</title>\n<style>";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<main>\n<header>" + icon + "<h1>" + name + "</h1></header>\n";
  page += "<p id=\"what\">" + escape_html(load_failure_sentence(failure)) + "</p>\n";
  page += "<p id=\"address\">" + escape_html(address) + "</p>\n";
  // The button reloads whatever address the page is shown at, not the address printed above it, so
  // the two agree only if the backend shows the page at the failed address.
  page += "<button type=\"button\" id=\"try-again\" onclick=\"location.reload()\">";
  page += load_failure_action(failure);
  page += "</button>\n";
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace keel::pages
