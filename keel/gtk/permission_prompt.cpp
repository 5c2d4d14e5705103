/*
 * Shows a permission question as a modal dialog and passes the response on to a callback. The call
 * does not wait: the callback moves to the heap, travels as the signal's data and is freed after
 * it has run. A hook, when set, answers in place of the dialog.
 */
#include "permission_prompt.hpp"

#include <memory>

#include "gtk_window.hpp"
#include "testing_hooks.hpp"

namespace keel::gtk {
namespace {

testing::PermissionPromptHook permission_prompt_hook = nullptr;

using Done = std::function<void(std::optional<bool>)>;

void answered(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  // The dialog is gone before the callback runs. Closing it or pressing Escape gives neither of
  // the two button responses and so reports no answer.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (response == GTK_RESPONSE_ACCEPT) {
    (*done)(true);
  } else if (response == GTK_RESPONSE_REJECT) {
    (*done)(false);
  } else {
    (*done)(std::nullopt);
  }
}

}  // namespace

void testing::set_permission_prompt_hook(PermissionPromptHook hook) {
  permission_prompt_hook = hook;
}

void ask_permission(GtkWindow* parent, const std::string& product,
                    const site_permissions::Prompt& prompt, Done done) {
  if (permission_prompt_hook) {
    // Here the callback runs before this function returns, so callers must be ready for an
    // immediate answer.
    done(permission_prompt_hook(prompt.question, prompt.detail));
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", prompt.question.c_str());
  // Passed as an argument to "%s", so a percent sign in the text is not read as a format.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", prompt.detail.c_str());
  gtk_widget_set_name(dialog, "keel-permission-prompt");
  gtk_window_set_title(GTK_WINDOW(dialog), product.c_str());
  name_by_title(GTK_WINDOW(dialog));
  gtk_dialog_add_button(GTK_DIALOG(dialog), std::string(site_permissions::kDenyLabel).c_str(),
                        GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), std::string(site_permissions::kAllowLabel).c_str(),
                        GTK_RESPONSE_ACCEPT);
  // Enter alone grants nothing.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  g_signal_connect(dialog, "response", G_CALLBACK(answered), new Done(std::move(done)));
  gtk_widget_show(dialog);
}

}  // namespace keel::gtk
