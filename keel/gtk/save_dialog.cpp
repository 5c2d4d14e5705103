/*
 * Shows the native save dialog without blocking and hands the outcome to a callback. ask_save_path
 * moves the callback to the heap and passes it through the "response" signal to `answered`, which
 * frees it after one call. With a hook set, no dialog is made and the callback runs before
 * ask_save_path returns.
 */
#include "save_dialog.hpp"

#include <memory>

#include "downloads/texts.hpp"
#include "testing_hooks.hpp"

namespace keel::gtk {
namespace {

testing::SaveDialogHook save_dialog_hook = nullptr;

using Done = std::function<void(std::optional<std::string>)>;

// Any response but accept leaves `path` empty, as does an accepted choice that has no local file
// name.
void answered(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = chosen;
      g_free(chosen);
    }
  }
  // Drops the reference ask_save_path created and kept nowhere else; until here it keeps the
  // dialog alive.
  g_object_unref(dialog);
  (*done)(std::move(path));
}

}  // namespace

void testing::set_save_dialog_hook(SaveDialogHook hook) {
  save_dialog_hook = hook;
}

void ask_save_path(GtkWindow* parent, const std::string& name,
                   const std::optional<std::string>& folder, Done done) {
  if (save_dialog_hook) {
    done(save_dialog_hook(name, folder.value_or("")));
    return;
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      std::string(downloads::kSaveDialogTitle).c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE,
      std::string(downloads::kSaveLabel).c_str(), std::string(downloads::kCancelLabel).c_str());
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  // The user agrees to replace a file here; the download then takes its place once complete.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Without a folder the chooser is left at its own starting place.
  if (folder) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(answered), new Done(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace keel::gtk
