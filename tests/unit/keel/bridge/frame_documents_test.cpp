#include "bridge/frame_documents.hpp"

#include <gtest/gtest.h>

namespace {

using keel::bridge::FrameDocuments;

constexpr const char* kApp = "http://keel.localhost";
constexpr const char* kOther = "https://example.com";

TEST(FrameDocumentsTest, AReplyReachesItsFrameOnlyWhileItShowsTheCallingDocument) {
  FrameDocuments documents(2);
  uint64_t navigated = documents.add_frame();
  uint64_t unchanged = documents.add_frame();
  uint64_t caller = *documents.caller_document(navigated, kApp);
  uint64_t other_caller = *documents.caller_document(unchanged, kApp);
  EXPECT_GE(caller, 2u);
  EXPECT_NE(caller, other_caller);

  // Even to a page of the same origin: it is another document, and the one that went is told.
  documents.navigating(navigated, kApp);
  EXPECT_EQ(documents.committed(navigated), caller);
  EXPECT_EQ(documents.frame_showing(caller), std::nullopt);
  EXPECT_EQ(documents.frame_showing(other_caller), unchanged);
  uint64_t next = *documents.caller_document(navigated, kApp);
  EXPECT_NE(next, caller);
  EXPECT_NE(next, other_caller);
  EXPECT_EQ(documents.frame_showing(next), navigated);
}

// A call that reaches the host after the engine said its frame's new document commits: when
// the sender's origin is not the new document's, the sender is the document that went.
TEST(FrameDocumentsTest, ALateCallOfTheDocumentThatWentNamesNoCaller) {
  struct Case {
    const char* loading;
    const char* sender;
    bool reaches_frame;
  };
  const Case cases[] = {
      {kOther, kApp, false},   {kOther, kOther, true}, {kApp, kApp, true},
      {"null", "null", false}, {kApp, "null", false},
  };
  for (const auto& c : cases) {
    FrameDocuments documents(2);
    uint64_t frame = documents.add_frame();
    uint64_t before = *documents.caller_document(frame, kApp);
    documents.navigating(frame, c.loading);
    documents.committed(frame);
    auto caller = documents.caller_document(frame, c.sender);
    ASSERT_EQ(caller.has_value(), c.reaches_frame) << c.loading << " / " << c.sender;
    if (!caller) continue;
    EXPECT_NE(*caller, before);
    EXPECT_EQ(documents.frame_showing(*caller), frame);
  }
}

// A download, an answer with no content, a cancelled navigation: the frame's document stays, and
// its calls are still its own, whatever origin the navigation was for. The navigation that
// commits later takes its own origin.
TEST(FrameDocumentsTest, ANavigationThatNeverCommitsLeavesTheDocument) {
  FrameDocuments documents(2);
  uint64_t frame = documents.add_frame();
  uint64_t shown = *documents.caller_document(frame, kApp);
  documents.navigating(frame, kOther);
  EXPECT_EQ(documents.caller_document(frame, kApp), shown);
  EXPECT_EQ(documents.frame_showing(shown), frame);
  documents.navigating(frame, kApp);
  EXPECT_EQ(documents.committed(frame), shown);
  uint64_t next = *documents.caller_document(frame, kApp);
  EXPECT_NE(next, shown);
  EXPECT_EQ(documents.caller_document(frame, kOther), std::nullopt);
}

TEST(FrameDocumentsTest, AGoneFrameShowsNothing) {
  FrameDocuments documents(2);
  uint64_t frame = documents.add_frame();
  uint64_t caller = *documents.caller_document(frame, kApp);
  EXPECT_EQ(documents.remove_frame(frame), caller);
  // A late word about it changes nothing, and tells of no document.
  documents.navigating(frame, kApp);
  EXPECT_EQ(documents.committed(frame), std::nullopt);
  EXPECT_EQ(documents.remove_frame(frame), std::nullopt);
  EXPECT_EQ(documents.caller_document(frame, kApp), std::nullopt);
  EXPECT_EQ(documents.frame_showing(caller), std::nullopt);
}

TEST(FrameDocumentsTest, NumbersBelowTheFirstNameNoDocument) {
  FrameDocuments documents(2);
  documents.add_frame();
  EXPECT_EQ(documents.frame_showing(0), std::nullopt);
  EXPECT_EQ(documents.frame_showing(1), std::nullopt);
}

}  // namespace
