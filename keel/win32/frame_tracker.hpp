#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/frame_documents.hpp"
#include "event_subscriptions.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// The iframes of one web view that can talk to the bridge, each under a key of its own, and the
// document each shows as far as the engine tells (bridge/frame_documents.hpp): what is posted for
// a caller in an iframe reaches the frame only while it still shows the caller's document. A
// frame leaves when the engine destroys it, and with it the handlers keel gave the engine for it.
class FrameTracker {
 public:
  // A web message from the iframe with key `frame`.
  using OnMessage = std::function<void(ICoreWebView2WebMessageReceivedEventArgs*, uint64_t frame)>;

  // The document numbered `document` has gone: its frame showed another or was destroyed.
  using OnDocumentLeft = std::function<void(uint64_t document)>;

  // Documents are numbered from `first_document`: the web view keeps lower numbers for its top
  // document.
  FrameTracker(uint64_t first_document, OnMessage on_message, OnDocumentLeft on_document_left)
      : on_message_(std::move(on_message)),
        on_document_left_(std::move(on_document_left)),
        documents_(first_document) {}

  // Follows the iframes of `webview`, and theirs where the runtime tells of them.
  void watch(const Microsoft::WRL::ComPtr<ICoreWebView2>& webview);
  // Lets go of every iframe and of the web view: the engine calls none of the tracker's
  // handlers any more.
  void forget();
  // The number of the document that sent a call from `frame`, judged to be of `origin`: none
  // when that document is no longer shown (FrameDocuments::caller_document).
  std::optional<uint64_t> caller_document(uint64_t frame, std::string_view origin) const {
    return documents_.caller_document(frame, origin);
  }
  // Posts `message`, JSON text, to the frame that still shows `document`: false when none does.
  bool post(uint64_t document, const std::wstring& message);

 private:
  struct Frame {
    Microsoft::WRL::ComPtr<ICoreWebView2Frame2> frame;
    EventSubscriptions handlers;
  };

  void track(ICoreWebView2FrameCreatedEventArgs* args);
  bool follow(uint64_t id, Frame& tracked, const Microsoft::WRL::ComPtr<ICoreWebView2Frame>& frame);
  void drop(uint64_t id);

  OnMessage on_message_;
  OnDocumentLeft on_document_left_;
  EventSubscriptions handlers_;
  std::map<uint64_t, Frame> frames_;
  bridge::FrameDocuments documents_;
};

}  // namespace keel::win32
