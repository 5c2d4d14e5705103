/*
 * Follows each download of a web context from start to end through the engine's signals. `started`
 * attaches a Saving to the download, and the later handlers find it again through saving_of. The
 * destination is asked for without blocking; writing and failure are then recorded in the
 * downloads::Download. The "finished" signal, which the engine also emits after a failure, asks
 * that object whether there is a notice to show.
 */
#include "downloads.hpp"

#include <memory>

#include "download_notice.hpp"
#include "downloads/download.hpp"
#include "save_dialog.hpp"

namespace keel::gtk {
namespace {

// Owned by the WebKitDownload it is attached to; `app` is only referenced.
struct Saving {
  App& app;
  downloads::Download download;
};

// Valid only once `started` has attached the data: before that, the lookup gives null.
Saving& saving_of(WebKitDownload* download) {
  return *static_cast<Saving*>(g_object_get_data(G_OBJECT(download), "keel-download"));
}

downloads::Failure failure_of(const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    return downloads::Failure::cancelled;
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
    return downloads::Failure::unwritable;
  }
  // Whatever else goes wrong, such as a network error, counts as interrupted.
  return downloads::Failure::interrupted;
}

// Nothing for a download that no web view started.
GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // gtk_widget_get_toplevel returns the topmost widget even when that is no window, as for a view
  // not placed in one.
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void destination_chosen(WebKitDownload* download, std::optional<std::string> path) {
  auto& saving = saving_of(download);
  char* uri = nullptr;
  // Stays null when the conversion fails, as for a path that is not absolute, and the download is
  // then cancelled like one whose question was dismissed.
  if (path) uri = g_filename_to_uri(saving.download.chosen(*path).c_str(), nullptr, nullptr);
  if (uri) {
    // Should a file appear there meanwhile, the download fails rather than replace it.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    // Recorded before cancelling, which the engine reports back through "failed" as cancelled by
    // the user.
    saving.download.declined();
    webkit_download_cancel(download);
  }
}

// Only a length that counts the file's own bytes: with a content coding it counts the coded.
std::optional<uint64_t> declared_length(WebKitURIResponse* response) {
  guint64 length = webkit_uri_response_get_content_length(response);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  // The engine gives 0 when no length is known. A gzip answer declaring 400 bytes may unpack to
  // 1000, so its length is left out as well.
  if (length == 0 || !headers || soup_message_headers_get_one(headers, "Content-Encoding")) {
    return std::nullopt;
  }
  return length;
}

gboolean decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  auto& saving = saving_of(download);
  if (WebKitURIResponse* response = webkit_download_get_response(download)) {
    if (auto length = declared_length(response)) saving.download.expect(*length);
  }
  const auto& name = saving.download.offer(suggested ? suggested : "");
  // The engine waits for the answer; the download is kept until it comes.
  g_object_ref(download);
  ask_save_path(window_of(download), name, saving.app.download_folder(),
                [download](std::optional<std::string> path) {
                  // The reference taken above is dropped only after the last use of the download
                  // here, so ask_save_path has to call back exactly once.
                  destination_chosen(download, std::move(path));
                  g_object_unref(download);
                });
  // TRUE tells the engine that the destination is being handled and will be set later.
  return TRUE;
}

void started(WebKitWebContext*, WebKitDownload* download, App* app) {
  // Attached before the handlers are connected, since each of them reads it.
  g_object_set_data_full(G_OBJECT(download), "keel-download",
                         new Saving{*app, downloads::Download{}},
                         [](gpointer saving) { delete static_cast<Saving*>(saving); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "created-destination",
                   G_CALLBACK(+[](WebKitDownload* download, const char*) {
                     saving_of(download).download.written();
                   }),
                   nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* download, GError* error) {
                     saving_of(download).download.failed(failure_of(error));
                   }),
                   nullptr);
  g_signal_connect(
      download, "finished", G_CALLBACK(+[](WebKitDownload* download) {
        auto& saving = saving_of(download);
        if (auto notice =
                saving.download.finished(webkit_download_get_received_data_length(download))) {
          // The window is looked up now rather than at the start; it may be null, and the notice
          // then has no parent.
          show_download_notice(window_of(download), saving.app.context().product_name(), *notice,
                               saving.app.desktop());
        }
      }),
      nullptr);
}

}  // namespace

void ask_where_to_save_downloads(WebKitWebContext* context, App& app) {
  g_signal_connect(context, "download-started", G_CALLBACK(started), &app);
}

}  // namespace keel::gtk
