#include "downloads.hpp"

#include <algorithm>
#include <utility>

#include "com_callback.hpp"
#include "download_notice.hpp"
#include "downloads/download.hpp"
#include "engine_text.hpp"
#include "save_dialog.hpp"

namespace keel::win32 {

using Microsoft::WRL::ComPtr;

struct Downloads::Saving {
  downloads::Download download;
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  ComPtr<ICoreWebView2DownloadOperation> operation;
  EventSubscriptions handlers;
};

namespace {

downloads::Failure failure_of(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  if (reason == COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED) {
    return downloads::Failure::cancelled;
  }
  if (reason >= COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED &&
      reason <= COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH) {
    return downloads::Failure::unwritable;
  }
  return downloads::Failure::interrupted;
}

}  // namespace

HRESULT Downloads::attach(ICoreWebView2* webview) {
  ComPtr<ICoreWebView2_4> downloads;
  HRESULT result = ComPtr<ICoreWebView2>(webview).As(&downloads);
  if (FAILED(result)) return result;
  return handlers_.add(downloads.Get(), &ICoreWebView2_4::add_DownloadStarting,
                       &ICoreWebView2_4::remove_DownloadStarting,
                       make_handler<ICoreWebView2DownloadStartingEventHandler>(
                           [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                             if (args) starting(args);
                             return S_OK;
                           }));
}

void Downloads::detach() {
  handlers_.remove_all();
  for (auto& saving : std::exchange(saving_, {})) {
    saving->handlers.remove_all();
    // One still waiting for its place is cancelled: nothing is saved without the question.
    if (saving->args) {
      saving->args->put_Cancel(TRUE);
      saving->deferral->Complete();
    }
  }
}

void Downloads::starting(ICoreWebView2DownloadStartingEventArgs* args) {
  auto saving = std::make_shared<Saving>();
  saving->args = args;
  EngineText suggested;
  // The engine's own choice of path ends in the name the server or the page suggests.
  if (FAILED(args->get_ResultFilePath(suggested.put())) ||
      FAILED(args->get_DownloadOperation(&saving->operation)) || !saving->operation ||
      FAILED(args->GetDeferral(&saving->deferral)) || !saving->deferral) {
    args->put_Cancel(TRUE);
    return;
  }
  // As gtk/downloads.cpp does: fewer bytes than the server declared are a download broken off.
  // The engine says -1 when it declared none.
  INT64 declared = -1;
  if (SUCCEEDED(saving->operation->get_TotalBytesToReceive(&declared)) && declared > 0) {
    saving->download.expect(static_cast<uint64_t>(declared));
  }
  // keel's notice tells of the end; the engine's would name the temporary file.
  args->put_Handled(TRUE);
  std::string name = saving->download.offer(suggested.utf8());
  saving_.push_back(saving);
  // The dialog waits for the user and for the window's other dialogs. While the download is
  // held, so is this: detach() lets go of both.
  prompts_.show([this, held = std::weak_ptr<Saving>(saving), name] {
    if (held.expired()) return;
    auto path = ask_save_path(IsWindow(window_) ? window_ : nullptr, name, app_.download_folder());
    // Its web view may have gone while the dialog was open, and cancelled it.
    if (auto saving = held.lock()) chosen(saving, std::move(path));
  });
}

void Downloads::chosen(const std::shared_ptr<Saving>& saving, std::optional<std::string> path) {
  bool handled = false;
  if (path) {
    std::wstring partial = system::to_wide(saving->download.chosen(*path));
    handled = SUCCEEDED(saving->args->put_ResultFilePath(partial.c_str())) &&
              SUCCEEDED(saving->handlers.add(
                  saving->operation.Get(), &ICoreWebView2DownloadOperation::add_StateChanged,
                  &ICoreWebView2DownloadOperation::remove_StateChanged,
                  make_handler<ICoreWebView2StateChangedEventHandler>(
                      [this, saving = saving.get()](ICoreWebView2DownloadOperation*, IUnknown*) {
                        state_changed(*saving);
                        return S_OK;
                      })));
  }
  if (!handled) {
    // Cancel saves nothing; nor does a place the engine would not take.
    saving->download.declined();
    saving->handlers.remove_all();
    saving->args->put_Cancel(TRUE);
    saving_.remove(saving);
  }
  saving->deferral->Complete();
  saving->args.Reset();
}

void Downloads::state_changed(Saving& saving) {
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  if (FAILED(saving.operation->get_State(&state)) ||
      state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
    return;
  }
  INT64 received = 0;
  saving.operation->get_BytesReceived(&received);
  // The temporary name had no file before the engine's: whatever is there now is its.
  if (received > 0 || state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) saving.download.written();
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED) {
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = 0;
    saving.operation->get_InterruptReason(&reason);
    saving.download.failed(failure_of(reason));
  }
  auto notice = saving.download.finished(static_cast<uint64_t>(std::max<INT64>(received, 0)));
  saving.handlers.remove_all();
  auto ended = std::find_if(saving_.begin(), saving_.end(),
                            [&](const auto& held) { return held.get() == &saving; });
  // The notice waits for the user and for the window's other dialogs.
  if (notice) {
    prompts_.show([&app = app_, window = window_, notice = *notice] {
      show_download_notice(IsWindow(window) ? window : nullptr, app.context().product_name(),
                           notice, app.desktop());
    });
  }
  if (ended != saving_.end()) saving_.erase(ended);
}

}  // namespace keel::win32
