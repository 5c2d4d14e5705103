#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "keel/grants.hpp"

namespace keel {

// A command's argument body: a JSON value (normally an object of named arguments) or raw bytes.
using Body = std::variant<nlohmann::json, std::vector<uint8_t>>;

// What a page receives: a JSON success value, or an error text.
struct Response {
  bool ok = true;
  nlohmann::json value;
};

// The reply channel of one invocation: it carries exactly one reply. Move-only; a handler that
// answers later keeps it. Dropped unanswered, it answers the page with an error, so that no
// call is left waiting.
class Reply {
 public:
  using Sink = std::function<void(Response)>;

  Reply() = default;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}
  Reply(Reply&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(nlohmann::json value) { send({true, std::move(value)}); }
  void reject(std::string message) { send({false, std::move(message)}); }
  bool pending() const { return static_cast<bool>(sink_); }

 private:
  void send(Response response);
  Sink sink_;
};

// One command call as the bridge hands it to a handler.
struct Invocation {
  std::string name;
  Body body;
  Reply reply;
  // The grant entries that let the call through (empty on paths that need no lookup).
  std::vector<GrantEntry> grants;
  std::string window_label;
  std::string webview_label;
  // The sending frame, by the engine's id for it, and its document's serialised origin.
  uint64_t frame_id = 0;
  std::string frame_origin{};
};

// Answers whether it handled the invocation. A handler that does not handle a name leaves the
// invocation untouched; the bridge then answers the page.
using CommandHandler = std::function<bool(Invocation&)>;

}  // namespace keel
