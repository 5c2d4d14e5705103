#include "bridge/channel_frames.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using keel::bridge::channel::append_frame;
using keel::bridge::channel::Kind;
using keel::bridge::channel::next_frame;

TEST(ChannelFrames, FramesComeBackWholeAndInOrderFromAnyCut) {
  std::string stream;
  append_frame(stream, 7, Kind::call, "first");
  append_frame(stream, 1ull << 40, Kind::answer, "");
  append_frame(stream, 9, Kind::discarded, std::string("a\0b", 3));
  // Every split of the stream into what has arrived so far.
  for (size_t arrived = 0; arrived <= stream.size(); ++arrived) {
    std::string_view in(stream.data(), arrived);
    size_t read = 0;
    int frames = 0;
    for (auto next = next_frame(in); next.frame; next = next_frame(in.substr(read))) {
      ASSERT_FALSE(next.broken);
      read += next.frame->size;
      ++frames;
    }
    // Each frame takes its 16-byte header and body, padded to a multiple of 8.
    EXPECT_EQ(frames, arrived >= stream.size() ? 3
                      : arrived >= 24 + 16     ? 2
                      : arrived >= 24          ? 1
                                               : 0)
        << arrived;
    // The size of the frame on its way is known once its length has arrived.
    auto next = next_frame(in.substr(read));
    size_t waited_for = arrived >= stream.size() ? 0 : read == 0 ? 24 : read == 24 ? 16 : 24;
    EXPECT_EQ(next.awaited, arrived - read >= 4 ? waited_for : 0) << arrived;
  }
  auto first = next_frame(stream).frame;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->number, 7u);
  EXPECT_EQ(first->kind, Kind::call);
  EXPECT_EQ(first->body, "first");
  auto second = next_frame(std::string_view(stream).substr(first->size)).frame;
  ASSERT_TRUE(second);
  EXPECT_EQ(second->number, 1ull << 40);
  EXPECT_EQ(second->kind, Kind::answer);
  EXPECT_EQ(second->body, "");
  auto third = next_frame(std::string_view(stream).substr(first->size + second->size)).frame;
  ASSERT_TRUE(third);
  EXPECT_EQ(third->body, std::string_view("a\0b", 3));
  EXPECT_EQ(stream.size(), 64u);
}

TEST(ChannelFrames, ALengthNoFrameHasBreaksTheStream) {
  for (uint32_t length : {0u, 11u, (256u << 20) + 1, 0xffffffffu}) {
    std::string in(reinterpret_cast<const char*>(&length), 4);
    auto next = next_frame(in);
    EXPECT_TRUE(next.broken) << length;
    EXPECT_FALSE(next.frame) << length;
  }
  // The largest length is still waited for, not refused.
  uint32_t most = 256u << 20;
  EXPECT_FALSE(next_frame(std::string(reinterpret_cast<const char*>(&most), 4)).broken);
}

// A body written in place makes the same frame as one appended whole.
TEST(ChannelFrames, ABodyWrittenInPlaceMakesTheSameFrame) {
  std::string appended = "before";
  append_frame(appended, 42, Kind::answer, "the body");
  std::string in_place = "before";
  size_t at = keel::bridge::channel::begin_frame(in_place, 42, Kind::answer);
  in_place += "the ";
  in_place += "body";
  keel::bridge::channel::end_frame(in_place, at);
  EXPECT_EQ(in_place, appended);
}

}  // namespace
