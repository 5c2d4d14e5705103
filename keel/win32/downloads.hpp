#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "app.hpp"
#include "event_subscriptions.hpp"
#include "webview2_com.hpp"
#include "window_prompts.hpp"

namespace keel::win32 {

// Asks where to save each download of one web view and tells the user how it ended, by core's
// rules (downloads/download.hpp), as gtk/downloads.cpp does on Linux: the offered name cleaned,
// the system's save dialog starting in the download folder (save_dialog.hpp), the file written
// by the engine under a temporary name beside the chosen one and moved there once complete,
// and keel's notice at the end (download_notice.hpp). Nothing is saved without the question.
// The engine's own download notice is kept hidden: it would name the temporary file.
class Downloads {
 public:
  // `app` and `prompts` outlive this.
  Downloads(App& app, HWND window, WindowPrompts& prompts)
      : app_(app), window_(window), prompts_(prompts) {}
  ~Downloads() { detach(); }
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Handles `webview`'s downloads from now on; the engine's answer when it refuses. A runtime
  // without download events answers E_NOINTERFACE, and saves downloads its own way.
  HRESULT attach(ICoreWebView2* webview);
  // Lets go of the web view and of the downloads it started: those still waiting for the user's
  // answer are cancelled, and the ends of the others are no longer told.
  void detach();

 private:
  struct Saving;
  void starting(ICoreWebView2DownloadStartingEventArgs* args);
  void chosen(const std::shared_ptr<Saving>& saving, std::optional<std::string> path);
  void state_changed(Saving& saving);

  App& app_;
  HWND window_;
  WindowPrompts& prompts_;
  EventSubscriptions handlers_;
  std::list<std::shared_ptr<Saving>> saving_;
};

}  // namespace keel::win32
