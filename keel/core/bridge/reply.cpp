#include "keel/invocation.hpp"

namespace keel {

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (sink_) send({false, "the command was replaced before it answered"});
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) send({false, "the command ended without an answer"});
}

void Reply::send(Response response) {
  if (!sink_) return;
  // Cleared before the call, so that a sink which drops the reply cannot answer twice.
  auto sink = std::exchange(sink_, nullptr);
  sink(std::move(response));
}

}  // namespace keel
