#include "channel_io.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using keel::bridge::channel::append_frame;
using keel::bridge::channel::Frame;
using keel::bridge::channel::Kind;
using keel::gtk::channel_io::Outbox;
using keel::gtk::channel_io::read_arrived;
using keel::gtk::channel_io::take_frames;
using keel::gtk::channel_io::write_what_fits;

// Both ends of a bridge channel as the program makes them.
struct SocketPair {
  SocketPair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
  }
  ~SocketPair() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  void close_end(int which) {
    close(ends[which]);
    ends[which] = -1;
  }
  int ends[2] = {-1, -1};
};

TEST(ChannelIo, WhatArrivesIsReadUntilThePeerCloses) {
  SocketPair pair;
  Outbox out{"hello"};
  EXPECT_FALSE(write_what_fits(pair.ends[0], out));
  EXPECT_TRUE(out.empty());
  std::string in;
  EXPECT_TRUE(read_arrived(pair.ends[1], in));
  EXPECT_EQ(in, "hello");
  // Nothing more yet, and still open.
  EXPECT_TRUE(read_arrived(pair.ends[1], in));
  EXPECT_EQ(in, "hello");
  pair.close_end(0);
  EXPECT_FALSE(read_arrived(pair.ends[1], in));
}

// More than any socket buffer, added to while it goes: all of it arrives, in order.
TEST(ChannelIo, WhatTheSocketCannotTakeYetIsKeptForLater) {
  SocketPair pair;
  std::string all(8 << 20, 'x');
  for (size_t i = 0; i < all.size(); i += 4093)
    all[i] = static_cast<char>('a' + i % 26);
  Outbox out{all.substr(0, 6 << 20)};
  EXPECT_TRUE(write_what_fits(pair.ends[0], out));
  EXPECT_FALSE(out.empty());
  out.bytes += all.substr(6 << 20);
  std::string in;
  while (!out.empty() || in.size() < all.size()) {
    ASSERT_TRUE(read_arrived(pair.ends[1], in));
    write_what_fits(pair.ends[0], out);
  }
  EXPECT_EQ(in, all);
}

// An answer written after the web process has gone: the write fails, and the process lives on
// (a plain write would end it with SIGPIPE).
TEST(ChannelIo, WritingToAGonePeerFailsQuietly) {
  SocketPair pair;
  pair.close_end(1);
  Outbox out{"answer"};
  EXPECT_FALSE(write_what_fits(pair.ends[0], out));
  EXPECT_EQ(out.bytes.substr(out.sent), "answer");
}

TEST(ChannelIo, WholeFramesAreTakenAndTheRestWaits) {
  std::string stream;
  append_frame(stream, 1, Kind::call, "one");
  append_frame(stream, 2, Kind::answer, std::string(3 << 20, 'b'));
  std::string in;
  std::vector<std::string> taken;
  auto take = [&](const Frame& frame) { taken.emplace_back(frame.body); };
  // The first frame and the second's length: room for the whole second frame is made at once.
  constexpr size_t kFirst = 24;  // header, "one", padding
  in = stream.substr(0, kFirst + 4 + 1000);
  EXPECT_TRUE(take_frames(in, take));
  EXPECT_EQ(taken, std::vector<std::string>{"one"});
  EXPECT_EQ(in, stream.substr(kFirst, 4 + 1000));
  EXPECT_GE(in.capacity(), stream.size() - kFirst);
  const char* room = in.data();
  in += stream.substr(kFirst + 4 + 1000);
  EXPECT_EQ(in.data(), room);
  EXPECT_TRUE(take_frames(in, take));
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[1], std::string(3 << 20, 'b'));
  EXPECT_TRUE(in.empty());
}

TEST(ChannelIo, ALengthNoFrameHasStopsTheTaking) {
  std::string in;
  append_frame(in, 1, Kind::call, "one");
  in += std::string(4, '\0');
  int taken = 0;
  EXPECT_FALSE(take_frames(in, [&](const Frame&) { ++taken; }));
  EXPECT_EQ(taken, 1);
}

}  // namespace
