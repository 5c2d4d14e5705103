/*
 * Builds a message dialog for an ended download and returns without waiting for the answer. The
 * response handler carries a heap-allocated Shown, acts on the chosen button and destroys the
 * dialog, which in turn frees the Shown. A failed download gets only the Close button.
 */
#include "download_notice.hpp"

#include <string>

#include "downloads/texts.hpp"
#include "gtk_window.hpp"

namespace keel::gtk {
namespace {

// Positive, because GTK's own response ids, such as GTK_RESPONSE_CLOSE, are negative.
enum Response { kOpen = 1, kShowInFolder = 2 };

// The path is copied since the notice may be gone when the user answers; the desktop is only
// referenced and must outlive the dialog.
struct Shown {
  Desktop& desktop;
  std::string file_path;
};

void add_button(GtkDialog* dialog, std::string_view label, int response, const char* name) {
  // A string_view need not end in a null byte, which GTK's C strings require.
  GtkWidget* button = gtk_dialog_add_button(dialog, std::string(label).c_str(), response);
  gtk_widget_set_name(button, name);
}

void answered(GtkDialog* dialog, int response, Shown* shown) {
  // The notice has done its job either way; what the desktop then does is its own affair.
  if (response == kOpen) {
    shown->desktop.open_path(shown->file_path, [](std::optional<Error>) {});
  } else if (response == kShowInFolder) {
    shown->desktop.reveal_items({shown->file_path}, [](std::optional<Error>) {});
  }
  // Reached for Close and for a dismissed dialog as well. It comes last because it disconnects the
  // handler that owns `shown`.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void show_download_notice(GtkWindow* parent, std::string_view product,
                          const downloads::Notice& notice, Desktop& desktop) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT,
                                             notice.saved ? GTK_MESSAGE_INFO : GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_NONE, "%s", notice.message.c_str());
  gtk_widget_set_name(dialog, "keel-download-notice");
  gtk_window_set_title(GTK_WINDOW(dialog), downloads::notice_title(product, notice.saved).c_str());
  name_by_title(GTK_WINDOW(dialog));
  if (notice.saved) {
    add_button(GTK_DIALOG(dialog), downloads::kShowInFolderLabel, kShowInFolder,
               "keel-download-show-in-folder");
    add_button(GTK_DIALOG(dialog), downloads::kOpenLabel, kOpen, "keel-download-open");
  }
  add_button(GTK_DIALOG(dialog), downloads::kCloseLabel, GTK_RESPONSE_CLOSE, "keel-download-close");
  // Enter closes the notice rather than opening the file.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(answered), new Shown{desktop, notice.file_path},
      [](gpointer shown, GClosure*) { delete static_cast<Shown*>(shown); }, GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace keel::gtk
