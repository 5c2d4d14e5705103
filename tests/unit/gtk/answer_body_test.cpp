#include "answer_body.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_protocol.hpp"

namespace {

// The web process reads an answer's body as an untrusted "(bs)" GVariant: what is written must
// be that type's normal form and read back as the text the page is to get.
TEST(AnswerBody, IsTheReplyTypesNormalForm) {
  // The value is a string, or JSON text when `json` is set.
  struct Case {
    bool ok;
    bool json;
    std::string value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {true, false, "Hello, World!", "\"Hello, World!\""},
      {true, true, "{\"a\":\"x\\u0000y\"}", "{\"a\":\"x\\u0000y\"}"},
      {true, false, "bad \xff", "\"bad \\ufffd\""},
      {true, false, "caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\\u00e9 \\ud83d\\ude00\""},
      {true, true, "null", "null"},
      {false, false, "Command x not found", "Command x not found"},
      {false, false, std::string("cut\0here", 8), "cut"},
      {false, false, "ill \xc3", "ill \xef\xbf\xbd"},
      {false, false, "", ""},
      {false, true, "{\"code\":3}", "{\"code\":3}"},
  };
  for (const auto& [ok, json, value, text] : cases) {
    keel::Response response{ok, json ? nlohmann::json::parse(value) : nlohmann::json(value)};
    SCOPED_TRACE(text);
    std::string body = "kept";
    keel::gtk::append_answer_body(body, response);
    ASSERT_EQ(body.substr(0, 4), "kept");
    GBytes* bytes = g_bytes_new(body.data() + 4, body.size() - 4);
    GVariant* reply = g_variant_ref_sink(
        g_variant_new_from_bytes(G_VARIANT_TYPE(keel::gtk::protocol::kReplyType), bytes, FALSE));
    g_bytes_unref(bytes);
    EXPECT_TRUE(g_variant_is_normal_form(reply));
    gboolean read_ok = FALSE;
    const char* read_text = nullptr;
    g_variant_get(reply, keel::gtk::protocol::kReplyRead, &read_ok, &read_text);
    EXPECT_EQ(bool(read_ok), ok);
    EXPECT_EQ(std::string(read_text), text);
    g_variant_unref(reply);
  }
}

}  // namespace
