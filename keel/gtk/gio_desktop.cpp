/*
 * Hands addresses, files and folders to the user's default programs, and asks the file manager
 * over D-Bus to show items. Each request is asynchronous: a heap-allocated record carries the
 * caller's callback to the GIO completion function, which reports the outcome and frees the
 * record. When the file manager cannot be asked or does not answer well, the same record goes on
 * to the fallback that opens folders.
 */
#include "gio_desktop.hpp"

#include <gio/gio.h>

#include <memory>
#include <set>

namespace keel::gtk {
namespace {

struct Pending {
  Desktop::Done done;
  std::vector<std::string> paths;  // for reveal_items' fallback
};

// Takes ownership of the error: the message is copied before the error is freed, so the caller
// must not touch the pointer afterwards. Null means success and gives an empty result.
std::optional<Error> take_error(GError* error) {
  if (!error) return std::nullopt;
  Error taken{error->message};
  g_error_free(error);
  return taken;
}

void launched(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  GError* error = nullptr;
  g_app_info_launch_default_for_uri_finish(result, &error);
  pending->done(take_error(error));
  delete pending;
}

void launch(const std::string& uri, Desktop::Done done) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, launched,
                                          new Pending{std::move(done), {}});
}

std::string file_uri(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  g_object_unref(file);
  return text;
}

// Without a file manager that shows items, the folders that hold them are opened instead.
void open_folders(Pending* pending) {
  // A set, so that a folder holding several of the items is opened once.
  std::set<std::string> folders;
  for (const auto& path : pending->paths) {
    char* folder = g_path_get_dirname(path.c_str());
    folders.insert(folder);
    g_free(folder);
  }
  // Shared by the callbacks of all the launches. For /a/x, /a/y and /b/z the count starts at 2,
  // for /a and /b, and the caller hears once, after the second answer, with the first error if
  // there was one.
  auto remaining = std::make_shared<size_t>(folders.size());
  auto first_error = std::make_shared<std::optional<Error>>();
  // Moved out first because the record is deleted before the launches begin; each launch then
  // makes a record of its own.
  auto done = std::move(pending->done);
  delete pending;
  for (const auto& folder : folders) {
    launch(file_uri(folder), [=](std::optional<Error> error) {
      if (error && !*first_error) *first_error = std::move(error);
      if (--*remaining == 0) done(*first_error);
    });
  }
}

void shown(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  auto* pending = static_cast<Pending*>(data);
  if (reply) {
    g_variant_unref(reply);
    pending->done(std::nullopt);
    delete pending;
    return;
  }
  // No reply means an error was set, be it a missing service or a timeout. Its text is dropped,
  // because the folders are tried next and their outcome is what the caller gets.
  g_error_free(error);
  open_folders(pending);
}

}  // namespace

void GioDesktop::open_url(const std::string& url, Done done) {
  launch(url, std::move(done));
}

void GioDesktop::open_path(const std::string& path, Done done) {
  launch(file_uri(path), std::move(done));
}

void GioDesktop::reveal_items(const std::vector<std::string>& paths, Done done) {
  auto* pending = new Pending{std::move(done), paths};
  // This waits for the connection; only the call made on it below is asynchronous.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    open_folders(pending);
    return;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& path : paths)
    g_variant_builder_add(&uris, "s", file_uri(path).c_str());
  // Waits at most 5000 milliseconds before shown() gets an error and turns to the folders. The
  // builder is used up by g_variant_new and needs no clearing.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, shown, pending);
  // Gives back the reference from g_bus_get_sync; the call under way holds its own.
  g_object_unref(bus);
}

}  // namespace keel::gtk
