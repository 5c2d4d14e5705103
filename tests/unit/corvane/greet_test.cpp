/*
 * Sends invocations to corvane::dispatch_command as the bridge would and checks the answer that
 * the `greet` command gives. Every test but for one direct call of corvane::greet goes through
 * `dispatch`, which builds the invocation, records the reply and reports whether the command was
 * recognised. The tests cover names returned unchanged, the exact error texts for unusable
 * arguments, and names that must be left for another handler.
 */
#include <optional>

#include <gtest/gtest.h>

#include "src/commands.hpp"

namespace {

// Common start of every argument error; the tests append the specific reason and compare the whole
// text.
constexpr std::string_view kArgsError = "invalid args `name` for command `greet`: ";

// What one dispatch led to. A response that is not ok still counts as handled: the command was
// recognised but its arguments were refused.
struct Outcome {
  bool handled = false;
  std::optional<keel::Response> response;
};

Outcome dispatch(std::string name, keel::Body body) {
  Outcome outcome;
  keel::Invocation invocation{.name = std::move(name),
                              .body = std::move(body),
                              .reply = keel::Reply([&](keel::Response r) { outcome.response = r; }),
                              .grants = {},
                              .window_label = "main",
                              .webview_label = "main"};
  // Copied before the call, to show afterwards that an unrecognised command left the body as it
  // was.
  const auto sent = invocation.body;
  outcome.handled = corvane::dispatch_command(invocation);
  // An unhandled invocation must still hold its reply for the bridge; releasing it here would
  // answer with the reply's own "ended without an answer" text instead.
  if (!outcome.handled) {
    EXPECT_TRUE(invocation.reply.pending());
    EXPECT_EQ(invocation.body, sent);
    // Answering runs the callback, which fills in outcome.response. The reset must therefore come
    // after it, so that the caller sees no response for an unhandled name.
    invocation.reply.resolve("left for the bridge");
    outcome.response.reset();
  }
  return outcome;
}

// The parser throws on malformed text, so every body given here must be valid JSON, even those
// that the command is meant to refuse.
Outcome greet_with(std::string_view json) {
  return dispatch("greet", nlohmann::json::parse(json));
}

TEST(Greet, GreetsByNameUnchanged) {
  // The empty name, outer spaces, quotes, markup, UTF-8 text and a line break must all come back
  // with no trimming or escaping.
  for (std::string_view name :
       {"World", "", "  spaced  ", "\"quoted\" 'single'", "<b>markup</b> & more",
        "\xD0\x9C\xD0\xB8\xD1\x80 \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x91\x8B", "line\nbreak"}) {
    auto outcome = dispatch("greet", nlohmann::json{{"name", name}});
    ASSERT_TRUE(outcome.handled);
    ASSERT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.response->ok);
    EXPECT_EQ(outcome.response->value,
              "Hello, " + std::string(name) + "! You've been greeted from C++!");
  }
  EXPECT_EQ(corvane::greet("World"), "Hello, World! You've been greeted from C++!");
}

TEST(Greet, IgnoresExtraKeys) {
  // Keys are matched by exact case: were "Name" taken for "name", its 5 would cause a type error.
  auto outcome = greet_with(R"({"greeting":"hi","name":"Ada","Name":5})");
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->value, "Hello, Ada! You've been greeted from C++!");
}

TEST(Greet, RejectsArgumentsItCannotRead) {
  struct Case {
    std::string_view body;
    std::string_view message;
  };
  // The first six bodies have no "name" key to read, whether they are objects or not, and share
  // one message. The rest have the key with a value of the wrong type, which the message names.
  // The two long integers are the largest unsigned and smallest signed 64-bit values, and must be
  // printed without loss. 1e3 is parsed as floating point, so it is reported as `1000.0` and not
  // as an integer.
  const Case cases[] = {
      {"{}", "command greet missing required key name"},
      {R"({"Name":"Ada"})", "command greet missing required key name"},
      {R"(["Ada"])", "command greet missing required key name"},
      {R"("Ada")", "command greet missing required key name"},
      {"null", "command greet missing required key name"},
      {"7", "command greet missing required key name"},
      {R"({"name":null})", "invalid type: null, expected a borrowed string"},
      {R"({"name":true})", "invalid type: boolean `true`, expected a borrowed string"},
      {R"({"name":false})", "invalid type: boolean `false`, expected a borrowed string"},
      {R"({"name":5})", "invalid type: integer `5`, expected a borrowed string"},
      {R"({"name":-3})", "invalid type: integer `-3`, expected a borrowed string"},
      {R"({"name":18446744073709551615})",
       "invalid type: integer `18446744073709551615`, expected a borrowed string"},
      {R"({"name":-9223372036854775808})",
       "invalid type: integer `-9223372036854775808`, expected a borrowed string"},
      {R"({"name":1.5})", "invalid type: floating point `1.5`, expected a borrowed string"},
      {R"({"name":-2.0})", "invalid type: floating point `-2.0`, expected a borrowed string"},
      {R"({"name":1e3})", "invalid type: floating point `1000.0`, expected a borrowed string"},
      {R"({"name":1e300})", "invalid type: floating point `1e+300`, expected a borrowed string"},
      {R"({"name":["Ada"]})", "invalid type: sequence, expected a borrowed string"},
      {R"({"name":{"first":"Ada"}})", "invalid type: map, expected a borrowed string"},
  };
  for (const auto& c : cases) {
    auto outcome = greet_with(c.body);
    ASSERT_TRUE(outcome.handled) << c.body;
    ASSERT_TRUE(outcome.response) << c.body;
    EXPECT_FALSE(outcome.response->ok) << c.body;
    EXPECT_EQ(outcome.response->value, std::string(kArgsError) + std::string(c.message)) << c.body;
  }
}

TEST(Greet, RejectsARawBytesBody) {
  // As JSON these two bytes would be an empty object and give the missing key message. The
  // different text expected below shows that a bytes body is refused without being parsed.
  auto outcome = dispatch("greet", std::vector<uint8_t>{'{', '}'});
  ASSERT_TRUE(outcome.handled);
  ASSERT_TRUE(outcome.response);
  EXPECT_FALSE(outcome.response->ok);
  EXPECT_EQ(outcome.response->value,
            std::string(kArgsError) +
                "command greet expected a value for key name but the IPC call used a bytes "
                "payload");
}

TEST(Greet, LeavesOtherNamesUntouched) {
  // Near misses in case, spacing, length and prefix. The last one is given its length of 6
  // explicitly to keep the trailing NUL; without it the string would stop at "greet" and be
  // handled.
  for (const std::string& name :
       std::vector<std::string>{"Greet", "greet ", " greet", "gree", "greetings", "", "GREET",
                                "plugin:app|greet", std::string("greet\0", 6)}) {
    EXPECT_FALSE(dispatch(name, nlohmann::json{{"name", "Ada"}}).handled) << name;
  }
}

}  // namespace
