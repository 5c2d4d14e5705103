#include "frame_tracker.hpp"

#include "bridge/caller_origin.hpp"
#include "com_callback.hpp"
#include "engine_text.hpp"
#include "keel/url.hpp"

namespace keel::win32 {

using Microsoft::WRL::ComPtr;

void FrameTracker::watch(const ComPtr<ICoreWebView2>& webview) {
  ComPtr<ICoreWebView2_4> frames;
  // An older runtime tells of no frames: its iframes' calls never reach the bridge.
  if (FAILED(webview.As(&frames))) return;
  auto created = make_handler<ICoreWebView2FrameCreatedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
        track(args);
        return S_OK;
      });
  EventRegistrationToken token;
  frames->add_FrameCreated(created.Get(), &token);
}

void FrameTracker::track(ICoreWebView2FrameCreatedEventArgs* args) {
  ComPtr<ICoreWebView2Frame> frame;
  ComPtr<ICoreWebView2Frame2> messaging;
  if (FAILED(args->get_Frame(&frame)) || !frame || FAILED(frame.As(&messaging))) return;
  uint64_t id = documents_.add_frame();
  EventRegistrationToken token;
  // Replies are posted to whatever document the frame shows by then, so a frame whose
  // navigations the host cannot follow never reaches the bridge.
  if (FAILED(messaging->add_NavigationStarting(
          make_handler<ICoreWebView2FrameNavigationStartingEventHandler>(
              [this, id](ICoreWebView2Frame*, ICoreWebView2NavigationStartingEventArgs* args) {
                // A target the engine does not name is of no origin that could be answered.
                LPWSTR uri = nullptr;
                if (!args || FAILED(args->get_Uri(&uri))) uri = nullptr;
                auto target = Url::parse(take(uri));
                documents_.navigating(
                    id, target ? target->origin() : std::string(bridge::kOpaqueOrigin));
                return S_OK;
              })
              .Get(),
          &token))) {
    documents_.remove_frame(id);
    return;
  }
  frames_[id] = messaging;
  messaging->add_WebMessageReceived(
      make_handler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
          [this, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            on_message_(args, id);
            return S_OK;
          })
          .Get(),
      &token);
  messaging->add_Destroyed(
      make_handler<ICoreWebView2FrameDestroyedEventHandler>([this, id](ICoreWebView2Frame*,
                                                                       IUnknown*) {
        frames_.erase(id);
        documents_.remove_frame(id);
        return S_OK;
      }).Get(),
      &token);
  // Deeper iframes are told of by their parent, where the runtime can.
  ComPtr<ICoreWebView2Frame7> parent;
  if (SUCCEEDED(frame.As(&parent))) {
    parent->add_FrameCreated(
        make_handler<ICoreWebView2FrameChildFrameCreatedEventHandler>(
            [this](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
              track(args);
              return S_OK;
            })
            .Get(),
        &token);
  }
}

bool FrameTracker::post(uint64_t document, const std::wstring& message) {
  // Only to the frame that still shows the calling document: not once it has navigated, nor
  // when it is gone.
  auto frame = documents_.frame_showing(document);
  auto found = frame ? frames_.find(*frame) : frames_.end();
  if (found == frames_.end()) return false;
  BOOL destroyed = TRUE;
  if (FAILED(found->second->IsDestroyed(&destroyed)) || destroyed) return false;
  return SUCCEEDED(found->second->PostWebMessageAsJson(message.c_str()));
}

}  // namespace keel::win32
