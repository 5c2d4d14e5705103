/*
 * Checks how keel::Builder treats a repeated plugin name and which invoke handler it holds.
 * NamedPlugin carries a tag beside its name, so two plugins both called opener can be told apart,
 * and listed reads names and tags back in list order.
 */
#include "keel/builder.hpp"

#include <gtest/gtest.h>

namespace {

class NamedPlugin final : public keel::Plugin {
 public:
  NamedPlugin(std::string name, int tag) : name_(std::move(name)), tag_(tag) {}
  std::string_view name() const override { return name_; }
  std::optional<keel::Error> initialize(keel::Runtime&, const nlohmann::json&) override {
    return {};
  }
  bool handle(std::string_view, keel::Invocation&) override { return false; }
  int tag() const { return tag_; }

 private:
  std::string name_;
  int tag_;
};

std::vector<std::pair<std::string, int>> listed(const keel::Builder& builder) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : builder.plugins()) {
    // The cast is valid because these tests add no plugin of another type.
    out.emplace_back(p->name(), static_cast<const NamedPlugin&>(*p).tag());
  }
  return out;
}

TEST(Builder, PluginNamesStayUniqueAndTheNewestWins) {
  keel::Builder builder;
  EXPECT_TRUE(builder.plugins().empty());
  builder.plugin(std::make_unique<NamedPlugin>("opener", 1))
      .plugin(std::make_unique<NamedPlugin>("store", 2))
      .plugin(std::make_unique<NamedPlugin>("opener", 3));
  // The older entry leaves the list; the newer one takes the end.
  EXPECT_EQ(listed(builder),
            (std::vector<std::pair<std::string, int>>{{"store", 2}, {"opener", 3}}));
}

TEST(Builder, StartsWithAHandlerThatHandlesNothingAndReplacesIt) {
  keel::Builder builder;
  keel::Invocation invocation;
  invocation.name = "greet";
  // A handler is present from the start, so it can be called before one is set.
  EXPECT_FALSE(builder.invoke_handler()(invocation));

  int first = 0, second = 0;
  // The comma operator counts the call and then returns true, so the counters show which handler
  // ran.
  builder.invoke_handler([&](keel::Invocation&) { return ++first, true; });
  builder.invoke_handler([&](keel::Invocation&) { return ++second, true; });
  EXPECT_TRUE(builder.invoke_handler()(invocation));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
