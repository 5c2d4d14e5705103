#include "answer_body.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "bridge_protocol.hpp"

namespace {

// The web process reads an answer's body as an untrusted "(bs)" GVariant: what is written must
// be that type's normal form and read back as the text the page is to get.
TEST(AnswerBody, IsTheReplyTypesNormalForm) {
  struct Case {
    keel::Response response;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {{true, "Hello, World!"}, true, "\"Hello, World!\""},
      {{true, nlohmann::json{{"a", std::string("x\0y", 3)}}}, true, "{\"a\":\"x\\u0000y\"}"},
      {{true, "bad \xff"}, true, "\"bad \\ufffd\""},
      {{true, "caf\xc3\xa9 \xf0\x9f\x98\x80"}, true, "\"caf\\u00e9 \\ud83d\\ude00\""},
      {{true, nullptr}, true, "null"},
      {{false, "Command x not found"}, false, "Command x not found"},
      {{false, std::string("cut\0here", 8)}, false, "cut"},
      {{false, "ill \xc3"}, false, "ill \xef\xbf\xbd"},
      {{false, ""}, false, ""},
      {{false, nlohmann::json{{"code", 3}}}, false, "{\"code\":3}"},
  };
  for (const auto& [response, ok, text] : cases) {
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
