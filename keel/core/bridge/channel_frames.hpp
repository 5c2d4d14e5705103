#pragma once

// Frames on a page's bridge channel, the socket between the UI process and the page's bridge in
// the web content process: a 4-byte length of what follows, the call's 8-byte number, a kind
// byte, then the call or its answer in the transport's own encoding. Both ends run in the host's
// byte order. Header-only and without GLib: the web-process extension builds on its own.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace keel::bridge::channel {

enum class Kind : uint8_t { call = 0, answer = 1, discarded = 2 };

inline constexpr size_t kHeader = 4 + 8 + 1;
// A frame's length counts the number and the kind; the largest a call may be is what the
// engine's own messages carry.
inline constexpr uint32_t kLeast = 8 + 1;
inline constexpr uint32_t kMost = 256u << 20;

// A frame whose body is written straight after its header: begin_frame answers where the frame
// starts, end_frame sets its length to what has been appended since.
inline size_t begin_frame(std::string& out, uint64_t number, Kind kind) {
  size_t at = out.size();
  char header[kHeader] = {};
  std::memcpy(header + 4, &number, 8);
  header[12] = static_cast<char>(kind);
  out.append(header, kHeader);
  return at;
}

inline void end_frame(std::string& out, size_t at) {
  auto length = static_cast<uint32_t>(out.size() - at - 4);
  std::memcpy(out.data() + at, &length, 4);
}

inline void append_frame(std::string& out, uint64_t number, Kind kind, std::string_view body) {
  size_t at = begin_frame(out, number, kind);
  out.append(body);
  end_frame(out, at);
}

struct Frame {
  uint64_t number;
  Kind kind;
  std::string_view body;
  size_t size;  // of the whole frame in the stream
};

// The whole frame at the front of `in`, or nothing while it is still arriving; `broken` when
// the length is one no frame has, after which nothing on the stream can be read. `awaited` is
// the size of the frame still arriving, once its length has.
struct Next {
  std::optional<Frame> frame;
  bool broken = false;
  size_t awaited = 0;
};

inline Next next_frame(std::string_view in) {
  if (in.size() < 4) return {};
  uint32_t length;
  std::memcpy(&length, in.data(), 4);
  if (length < kLeast || length > kMost) return {std::nullopt, true};
  if (in.size() - 4 < length) return {std::nullopt, false, 4 + size_t{length}};
  Frame frame;
  std::memcpy(&frame.number, in.data() + 4, 8);
  frame.kind = static_cast<Kind>(in[12]);
  frame.body = in.substr(kHeader, length - kLeast);
  frame.size = 4 + size_t{length};
  return {frame, false};
}

}  // namespace keel::bridge::channel
