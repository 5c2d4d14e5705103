/*
 * Drives the opener plugin through handle() with a fake runtime that supplies the permission scope
 * and a desktop that records requests instead of launching anything. Each call builds an
 * invocation whose reply callback gathers the response, so a test can compare what the page is
 * told with what reached the desktop. The scope and the desktop's failure may be changed between
 * calls, and the next call sees the change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "keel/opener.hpp"
#include "plugins/opener_permissions.hpp"
#include "test_files.hpp"

namespace {

// Records what would have reached the desktop, and answers as told.
class RecordingDesktop final : public keel::Desktop {
 public:
  // Records first and answers second, so a URL counts as opened even when the answer is a failure.
  // The answer comes before this returns, which the fixture's call() depends on.
  void open_url(const std::string& url, Done done) override {
    opened.push_back(url);
    done(failure);
  }
  void open_path(const std::string& path, Done done) override {
    opened.push_back(path);
    done(failure);
  }
  void reveal_items(const std::vector<std::string>& paths, Done done) override {
    // Replaces the list instead of adding to it, so a second reveal in one test can be counted
    // afresh.
    revealed = paths;
    done(failure);
  }
  std::vector<std::string> opened;
  std::vector<std::string> revealed;
  // Handed to every Done callback; while it is empty, the desktop reports success.
  std::optional<keel::Error> failure;
};

class FakeRuntime final : public keel::Runtime {
 public:
  const keel::Context& context() const override { return context_; }
  // Returns a copy, so an edit to the scope counts from the plugin's next query.
  std::optional<keel::GrantScope> plugin_scope(std::string_view plugin) const override {
    if (plugin != "opener") return std::nullopt;
    return scope;
  }
  // No command has a scope of its own here, which leaves the plugin's scope to decide.
  std::optional<keel::GrantScope> command_scope(uint64_t) const override { return std::nullopt; }
  keel::Desktop& desktop() override { return desktop_; }

  // Four URL patterns to allow and an empty deny list. No entry has a "path" key, and the test of
  // open_path starts from that.
  keel::GrantScope scope{
      {{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}},
      {}};
  RecordingDesktop desktop_;

 private:
  keel::Context context_;
};

struct Outcome {
  bool claimed = false;
  // A count and not a flag, so a second reply to the same invocation is noticed.
  int replies = 0;
  keel::Response response;
};

class OpenerTest : public ::testing::Test {
 protected:
  OpenerTest() { opener_->initialize(runtime_, nullptr); }

  Outcome call(std::string_view command, keel::Body body) {
    // Shared with the reply callback, which may live longer than this function. The caller gets a
    // copy made on return, so a reply that came later would not show in it.
    auto outcome = std::make_shared<Outcome>();
    keel::Invocation invocation;
    invocation.name = "plugin:opener|" + std::string(command);
    invocation.body = std::move(body);
    invocation.reply = keel::Reply([outcome](keel::Response response) {
      ++outcome->replies;
      outcome->response = std::move(response);
    });
    outcome->claimed = opener_->handle(command, invocation);
    return *outcome;
  }

  // Declared before the plugin, so it is built first and destroyed last: the plugin is initialised
  // with this runtime and must not outlive it.
  FakeRuntime runtime_;
  std::unique_ptr<keel::Plugin> opener_ = keel::make_opener_plugin();
};

TEST_F(OpenerTest, OpensUrlsOfTheScopeWithTheDesktopsHandler) {
  for (const char* url : {"mailto:someone@example.com", "tel:+123", "http://example.com/",
                          "https://example.com/a?b#c"}) {
    auto outcome = call("open_url", nlohmann::json{{"url", url}});
    EXPECT_TRUE(outcome.claimed);
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_TRUE(outcome.response.ok) << url << ": " << outcome.response.value;
  }
  EXPECT_EQ(runtime_.desktop_.opened.size(), 4u);
}

TEST_F(OpenerTest, RefusesUrlsOutsideTheScopeWithoutTouchingTheDesktop) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://example.com/",
                          " https://example.com/", "ftp://example.com/"}) {
    auto outcome = call("open_url", nlohmann::json{{"url", url}});
    EXPECT_FALSE(outcome.response.ok);
    EXPECT_TRUE(outcome.response.value.get<std::string>().starts_with("Not allowed to open url"))
        << outcome.response.value;
  }
  EXPECT_TRUE(runtime_.desktop_.opened.empty());
}

struct BadArgs {
  const char* command;
  keel::Body body;
  const char* error;
};

TEST_F(OpenerTest, BadArgumentsGetAClearErrorAndOpenNothing) {
  // The case with "with" uses a URL that the scope allows, so its refusal can only come from the
  // extra key.
  const std::vector<BadArgs> cases = {
      {"open_url", nlohmann::json::object(),
       "invalid args `url` for command `open_url`: missing required key url"},
      {"open_url", nlohmann::json{{"url", 5}},
       "invalid args `url` for command `open_url`: expected a string, found 5"},
      {"open_url", std::vector<uint8_t>{1},
       "invalid args `url` for command `open_url`: the arguments must be a JSON object"},
      {"open_url", nlohmann::json{{"url", "https://example.com/"}, {"with", "firefox"}},
       "open_url cannot choose the application: the desktop's default handler opens it"},
      {"reveal_item_in_dir", nlohmann::json{{"path", "relative/file"}},
       "reveal_item_in_dir: the path is not absolute: relative/file"},
      {"reveal_item_in_dir", nlohmann::json{{"path", "/no/such/file/here"}},
       "reveal_item_in_dir: the path does not exist: /no/such/file/here"},
      {"reveal_item_in_dir", nlohmann::json{{"paths", nlohmann::json::array()}},
       "invalid args `paths` for command `reveal_item_in_dir`: expected a non-empty list of "
       "paths"},
  };
  for (const auto& c : cases) {
    auto outcome = call(c.command, c.body);
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_FALSE(outcome.response.ok);
    EXPECT_EQ(outcome.response.value, c.error);
  }
  EXPECT_TRUE(runtime_.desktop_.opened.empty());
  EXPECT_TRUE(runtime_.desktop_.revealed.empty());
}

TEST_F(OpenerTest, TheDesktopsFailureReachesThePage) {
  // The address is within the scope, so the request gets as far as the desktop and the error text
  // must come back word for word.
  runtime_.desktop_.failure = keel::Error{"no handler for mailto"};
  auto outcome = call("open_url", nlohmann::json{{"url", "mailto:a@b.c"}});
  EXPECT_FALSE(outcome.response.ok);
  EXPECT_EQ(outcome.response.value, "no handler for mailto");
}

// Without a "path" value in any scope, no path may be opened; a deny value wins.
TEST_F(OpenerTest, OpenPathFollowsItsOwnScope) {
  auto refused = call("open_path", nlohmann::json{{"path", "/tmp/x"}});
  EXPECT_EQ(refused.response.value, "Not allowed to open path /tmp/x");
  EXPECT_TRUE(runtime_.desktop_.opened.empty());

  runtime_.scope.allow.push_back({{"path", "/tmp/*"}});
  EXPECT_TRUE(call("open_path", nlohmann::json{{"path", "/tmp/x"}}).response.ok);
  runtime_.scope.deny.push_back({{"path", "/tmp/x"}});
  EXPECT_FALSE(call("open_path", nlohmann::json{{"path", "/tmp/x"}}).response.ok);
  EXPECT_EQ(runtime_.desktop_.opened, std::vector<std::string>{"/tmp/x"});
}

TEST_F(OpenerTest, RevealsExistingItems) {
  test_files::ScratchFolder scratch;
  const auto& folder = scratch.path();
  auto file = folder / "reveal-test";
  std::ofstream(file) << "x";
  // Succeeds although the scope has no "path" entry: revealing an item is not held to the scope
  // that open_path needs.
  auto outcome = call("reveal_item_in_dir", nlohmann::json{{"path", file.string()}});
  EXPECT_TRUE(outcome.response.ok) << outcome.response.value;
  EXPECT_EQ(runtime_.desktop_.revealed, std::vector<std::string>{file.string()});

  call("reveal_item_in_dir", nlohmann::json{{"paths", {file.string(), folder.string()}}});
  EXPECT_EQ(runtime_.desktop_.revealed.size(), 2u);
}

TEST_F(OpenerTest, ClaimsOnlyItsOwnCommands) {
  // "open" is the beginning of two real commands, so this also shows that names are compared
  // whole.
  EXPECT_FALSE(call("open", nlohmann::json::object()).claimed);
}

TEST_F(OpenerTest, AnswersEachCommandOfItsVocabulary) {
  // The list comes from the permissions' own vocabulary, so a command named there but not handled
  // by the plugin fails here. Empty arguments are enough, since an error reply is an answer too.
  for (auto command : keel::plugins::kOpenerVocabulary.commands) {
    auto outcome = call(command, nlohmann::json::object());
    EXPECT_TRUE(outcome.claimed) << command;
    EXPECT_EQ(outcome.replies, 1) << command;
  }
}

}  // namespace
