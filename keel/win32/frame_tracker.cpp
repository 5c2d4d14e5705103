#include "frame_tracker.hpp"

#include "bridge/caller_origin.hpp"
#include "com_callback.hpp"
#include "engine_text.hpp"
#include "keel/url.hpp"

namespace keel::win32 {

using Microsoft::WRL::ComPtr;

void FrameTracker::watch(const ComPtr<ICoreWebView2>& webview) {
  ComPtr<ICoreWebView2_4> frames;
  // An older runtime tells of no frames, and one that refuses the handler tells of none either:
  // their iframes' calls never reach the bridge.
  if (FAILED(webview.As(&frames))) return;
  handlers_.add(frames.Get(), &ICoreWebView2_4::add_FrameCreated,
                &ICoreWebView2_4::remove_FrameCreated,
                make_handler<ICoreWebView2FrameCreatedEventHandler>(
                    [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                      track(args);
                      return S_OK;
                    }));
}

void FrameTracker::forget() {
  handlers_.remove_all();
  while (!frames_.empty())
    drop(frames_.begin()->first);
}

void FrameTracker::track(ICoreWebView2FrameCreatedEventArgs* args) {
  ComPtr<ICoreWebView2Frame> frame;
  ComPtr<ICoreWebView2Frame2> messaging;
  if (!args || FAILED(args->get_Frame(&frame)) || !frame || FAILED(frame.As(&messaging))) return;
  uint64_t id = documents_.add_frame();
  auto& tracked = frames_[id];
  tracked.frame = messaging;
  if (!follow(id, tracked, frame)) drop(id);
}

bool FrameTracker::follow(uint64_t id, Frame& tracked, const ComPtr<ICoreWebView2Frame>& frame) {
  auto* messaging = tracked.frame.Get();
  // Replies are posted to whatever document the frame shows by then, so a frame whose
  // navigations the host cannot follow never reaches the bridge; nor does one whose end it
  // would not hear of.
  if (FAILED(tracked.handlers.add(
          messaging, &ICoreWebView2Frame2::add_NavigationStarting,
          &ICoreWebView2Frame2::remove_NavigationStarting,
          make_handler<ICoreWebView2FrameNavigationStartingEventHandler>(
              [this, id](ICoreWebView2Frame*, ICoreWebView2NavigationStartingEventArgs* args) {
                // A target the engine does not name is of no origin that could be answered.
                EngineText uri;
                bool named = args && SUCCEEDED(args->get_Uri(uri.put()));
                auto target = named ? Url::parse(uri.utf8()) : std::nullopt;
                documents_.navigating(
                    id, target ? target->origin() : std::string(bridge::kOpaqueOrigin));
                return S_OK;
              }))) ||
      // The document it showed goes only when the new one commits: a download or an answer
      // with no content leaves it, and its calls are still answered.
      FAILED(tracked.handlers.add(
          messaging, &ICoreWebView2Frame2::add_ContentLoading,
          &ICoreWebView2Frame2::remove_ContentLoading,
          make_handler<ICoreWebView2FrameContentLoadingEventHandler>(
              [this, id](ICoreWebView2Frame*, ICoreWebView2ContentLoadingEventArgs*) {
                if (auto gone = documents_.committed(id)) on_document_left_(*gone);
                return S_OK;
              }))) ||
      FAILED(tracked.handlers.add(messaging, &ICoreWebView2Frame::add_Destroyed,
                                  &ICoreWebView2Frame::remove_Destroyed,
                                  make_handler<ICoreWebView2FrameDestroyedEventHandler>(
                                      [this, id](ICoreWebView2Frame*, IUnknown*) {
                                        drop(id);
                                        return S_OK;
                                      }))) ||
      FAILED(tracked.handlers.add(
          messaging, &ICoreWebView2Frame2::add_WebMessageReceived,
          &ICoreWebView2Frame2::remove_WebMessageReceived,
          make_handler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
              [this, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                if (args) on_message_(args, id);
                return S_OK;
              })))) {
    return false;
  }
  // Deeper iframes are told of by their parent, where the runtime can; where it cannot, their
  // calls never reach the bridge.
  ComPtr<ICoreWebView2Frame7> parent;
  if (SUCCEEDED(frame.As(&parent))) {
    tracked.handlers.add(parent.Get(), &ICoreWebView2Frame7::add_FrameCreated,
                         &ICoreWebView2Frame7::remove_FrameCreated,
                         make_handler<ICoreWebView2FrameChildFrameCreatedEventHandler>(
                             [this](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
                               track(args);
                               return S_OK;
                             }));
  }
  return true;
}

void FrameTracker::drop(uint64_t id) {
  // Its handlers are removed with it, the one running now included.
  frames_.erase(id);
  if (auto gone = documents_.remove_frame(id)) on_document_left_(*gone);
}

bool FrameTracker::post(uint64_t document, const std::wstring& message) {
  // Only to the frame that still shows the calling document: not once it has navigated, nor
  // when it is gone.
  auto frame = documents_.frame_showing(document);
  auto found = frame ? frames_.find(*frame) : frames_.end();
  if (found == frames_.end()) return false;
  BOOL destroyed = TRUE;
  if (FAILED(found->second.frame->IsDestroyed(&destroyed)) || destroyed) return false;
  return SUCCEEDED(found->second.frame->PostWebMessageAsJson(message.c_str()));
}

}  // namespace keel::win32
