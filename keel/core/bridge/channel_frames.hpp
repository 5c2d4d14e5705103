#pragma once

// Frames on a page's bridge channel, the socket between the UI process and the page's bridge in
// the web content process: a 4-byte length of what follows, the call's 8-byte number, a kind
// byte, three zero bytes, then the call or its answer in the transport's own encoding, and zero
// bytes up to the next multiple of 8. Frames so start 8 bytes apart, and so do their bodies: a
// call's GVariant, whose type aligns to 8, is then written and read where it lies in the
// channel's buffers, where GLib would otherwise copy it to an aligned place first. Both ends
// run in the host's byte order. Header-only and without GLib: the web-process extension builds
// on its own.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace keel::bridge::channel {

// `document_left` is a notice from the page's side, numbered 0 and never answered: a frame's
// document has gone, and what it held in the shell goes too.
enum class Kind : uint8_t { call = 0, answer = 1, discarded = 2, document_left = 3 };

inline constexpr size_t kAlignment = 8;
inline constexpr size_t kHeader = 4 + 8 + 1 + 3;
// A frame's length counts the number, the kind and the three zero bytes, not the padding after
// the body; the largest a call may be is what the engine's own messages carry.
inline constexpr uint32_t kLeast = 8 + 1 + 3;
inline constexpr uint32_t kMost = 256u << 20;

// The room a frame of this length takes in the stream.
constexpr size_t stride(uint32_t length) {
  return (4 + size_t{length} + kAlignment - 1) / kAlignment * kAlignment;
}

// A frame whose body is written straight after its header: begin_frame answers where the frame
// starts, end_frame sets its length to what has been appended since and pads it. `out` holds
// whole frames only, so that each starts at a multiple of 8.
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
  out.append(at + stride(length) - out.size(), '\0');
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
  size_t size;  // of the whole frame in the stream, padding included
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
  if (in.size() < stride(length)) return {std::nullopt, false, stride(length)};
  Frame frame;
  std::memcpy(&frame.number, in.data() + 4, 8);
  frame.kind = static_cast<Kind>(in[12]);
  frame.body = in.substr(kHeader, length - kLeast);
  frame.size = stride(length);
  return {frame, false};
}

}  // namespace keel::bridge::channel
