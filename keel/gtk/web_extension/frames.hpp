#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace keel::gtk::web_extension {

// Notes the frame that has just been given a window object; false when it was known already:
// it had a document before.
bool is_new_frame(WebKitWebPage* page, WebKitFrame* frame);

// The origin of the document the frame shows, read in a script world of our own.
std::string read_origin(WebKitFrame* frame);

// Answers the UI process's request to run a listener's callback in one of the page's frames.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer);

}  // namespace keel::gtk::web_extension
