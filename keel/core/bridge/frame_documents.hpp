#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace keel::bridge {

// The documents that a web view's iframes show, each under a number of its own for the run. A
// caller in an iframe is named by its document's number rather than by its frame, so that a
// reply or event meant for it reaches the frame only while the frame still shows that document.
// Once the engine says a frame's new document commits, the number of the document it showed is
// spent, even if the new one is of the same origin: it may belong to anyone, and it may be shown
// before a late reply is posted. A navigation that never commits (a download, an answer with no
// content, one cancelled) leaves the document where it was, still answered.
class FrameDocuments {
 public:
  // Documents are numbered from `first`, so that a backend can keep lower numbers for documents
  // it follows otherwise.
  explicit FrameDocuments(uint64_t first) : next_document_(first) {}

  // A frame the engine has just told of, showing its first document: the frame's key.
  uint64_t add_frame();
  // The engine says `frame` starts a navigation to a document of origin `origin`; the frame
  // still shows the document it had until that one commits.
  void navigating(uint64_t frame, std::string origin);
  // The engine says the new document of `frame` commits: of the origin of the navigation last
  // started, or of one not known when none was told of. Gives the number of the document that
  // went, so that what it held can go too; none for a frame not followed.
  std::optional<uint64_t> committed(uint64_t frame);
  // The engine destroyed `frame`. Gives the number of the document it showed, as above.
  std::optional<uint64_t> remove_frame(uint64_t frame);

  // The number that names the sender of a call from `frame`, judged to be of `origin`: the
  // frame's document. None when the frame is gone, or is known to show a document of another
  // origin: then the call was sent by a document that the frame no longer shows, and is neither
  // run nor answered, as no one there could be told.
  std::optional<uint64_t> caller_document(uint64_t frame, std::string_view origin) const;
  // The frame that still shows the document numbered `document`: none once that frame has
  // navigated or is gone.
  std::optional<uint64_t> frame_showing(uint64_t document) const;

 private:
  struct Shown {
    uint64_t document;
    std::optional<std::string> origin;  // known once the engine has told of a navigation
    // The origin of the navigation started last, until its document commits.
    std::optional<std::string> loading;
  };
  uint64_t next_frame_ = 1;
  uint64_t next_document_;
  std::map<uint64_t, Shown> shown_;  // by frame
};

}  // namespace keel::bridge
