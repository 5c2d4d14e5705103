#include "keel/opener.hpp"

namespace keel {
namespace {

class OpenerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }

  std::optional<Error> initialize(Runtime& runtime, const nlohmann::json&) override {
    runtime_ = &runtime;
    return std::nullopt;
  }

  // Its commands arrive with the command bridge; until then it claims none.
  bool handle(std::string_view, Invocation&) override { return false; }

 private:
  Runtime* runtime_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() {
  return std::make_unique<OpenerPlugin>();
}

}  // namespace keel
