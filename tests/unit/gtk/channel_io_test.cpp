#include "channel_io.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using keel::gtk::channel_io::read_arrived;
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
  std::string out = "hello";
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

TEST(ChannelIo, WhatTheSocketCannotTakeYetIsKeptForLater) {
  SocketPair pair;
  const std::string all(8 << 20, 'x');  // more than any socket buffer
  std::string out = all;
  EXPECT_TRUE(write_what_fits(pair.ends[0], out));
  EXPECT_FALSE(out.empty());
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
  std::string out = "answer";
  EXPECT_FALSE(write_what_fits(pair.ends[0], out));
  EXPECT_EQ(out, "answer");
}

}  // namespace
