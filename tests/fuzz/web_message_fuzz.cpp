// Any web message a page can post, as the engine hands it over (JSON text the page wrote all of),
// read as a call: reading never throws, a call that carries a key has an id, and the sender is
// the engine's word alone whatever the message says. The reply to the call's id is JSON that
// reads back as a reply to that id.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/web_message.hpp"

namespace keys = keel::bridge::web_message;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view json(reinterpret_cast<const char*>(data), size);
  auto sender = keel::bridge::sender_of("http://keel.localhost/index.html", "main", 1);
  auto call = keel::bridge::read_web_message(json, sender);
  const auto& read = call.request.sender;
  if (read.frame_origin != sender.frame_origin || read.frame_url != sender.frame_url ||
      read.frame_id != sender.frame_id) {
    std::abort();
  }
  if (!call.request.key.empty() && !call.id) std::abort();
  if (call.id) {
    auto reply = nlohmann::json::parse(
        keel::bridge::reply_message(*call.id, keel::Response{false, std::string(json)}), nullptr,
        false);
    if (!reply.is_object() || reply[keys::kReply] != true || reply[keys::kId] != *call.id) {
      std::abort();
    }
  }
  return 0;
}
