/*
 * Checks the text that carries results to a page: the body of a reply, and the script that runs a
 * registered callback with a JSON value.
 */
#include "bridge/bridge_script.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(BridgeScript, ReplyTextIsJsonExceptForAnErrorString) {
  struct Case {
    bool ok;
    json value;
    std::string text;
  } cases[] = {
      {true, "text", "\"text\""},
      {true, json{{"a", 1}}, "{\"a\":1}"},
      {true, nullptr, "null"},
      {false, "not allowed", "not allowed"},
      {false, json{{"code", 7}}, "{\"code\":7}"},
      {true, "bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keel::bridge::reply_text(keel::Response{c.ok, c.value}), c.text) << c.text;
  }
}

TEST(BridgeScript, CallbackScriptCallsTheRegisteredCallback) {
  EXPECT_EQ(keel::bridge::callback_script(42, json{{"event", "</script>"}}),
            "window.__keel_bridge__.runCallback(42, {\"event\":\"</script>\"})");
  // The id is the largest 64-bit unsigned value and must be written digit for digit. The stray
  // byte becomes U+FFFD instead of making the dump throw.
  EXPECT_EQ(keel::bridge::callback_script(18446744073709551615u, "x\xff"),
            "window.__keel_bridge__.runCallback(18446744073709551615, \"x\xEF\xBF\xBD\")");
}

}  // namespace
