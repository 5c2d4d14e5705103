#pragma once

// For keel's own live tests only; not part of keel's API and never used by a program.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "app.hpp"

namespace keel::gtk::testing {

// Called with every web view the backend creates, with its label, before it starts loading.
using WebviewHook = void (*)(WebKitWebView* view, const std::string& label);
void set_webview_hook(WebviewHook hook);

// Called once with the running application, when its event loop has been created.
using AppHook = void (*)(App& app);
void set_app_hook(AppHook hook);

// Answers in place of the desktop's save dialog of a download, at once: given the name offered
// and the folder shown first ("" for the dialog's own), the chosen path, or nothing for a dialog
// closed without choosing. Only the program that sets it (a test's) can answer: no page, file or
// variable reaches it.
using SaveDialogHook = std::optional<std::string> (*)(const std::string& name,
                                                      const std::string& folder);
void set_save_dialog_hook(SaveDialogHook hook);

// Answers in place of the user a permission prompt, at once, given its question and detail:
// true allows, false denies, nothing is a prompt closed unanswered. Set only as the hook above.
using PermissionPromptHook = std::optional<bool> (*)(const std::string& question,
                                                     const std::string& detail);
void set_permission_prompt_hook(PermissionPromptHook hook);

// How the UI process answers a page's request for its bridge channel: this much later, and with
// a socket or without one. Set only as the hooks above.
struct ChannelAnswer {
  unsigned delay_ms = 0;
  bool with_socket = true;
};
void set_channel_answer(ChannelAnswer answer);

}  // namespace keel::gtk::testing
