// The bridge's web messages: what a message must be to count as a call, and who sent it.

#include "bridge/web_message.hpp"

#include <gtest/gtest.h>

#include "bridge/bridge_script.hpp"
#include "bridge/page_scripts.hpp"

namespace keel::bridge {
namespace {

// Its URL has a path after the host, so a mix-up of frame_url and frame_origin would show in the
// expectations.
Sender page() {
  return sender_of("https://app.example/corvane/", "main", 1);
}

// The bytes go in as raw JSON, so a caller brings its own quotes and can just as well pass an
// array or null. The command is JSON text inside a JSON string, hence the doubled quoting.
std::string bytes_call(const std::string& bytes) {
  return R"({"command":"\"up\"","key":"k","id":4,"bytes":)" + bytes + "}";
}

TEST(WebMessageBridge, ReadsACallWithATextOrBytesBody) {
  auto text = read_web_message(R"({"command":"\"greet\"","key":"k","id":3,"body":"{}"})", page());
  EXPECT_EQ(text.id, 3u);
  // Command and body remain JSON text: the message is decoded once, and the quotes around greet
  // survive.
  EXPECT_EQ(text.request.command.text, "\"greet\"");
  EXPECT_EQ(text.request.key, "k");
  EXPECT_EQ(std::get<JsonText>(text.request.body).text, "{}");

  struct Case {
    const char* base64;
    std::vector<uint8_t> bytes;
  };
  // Lengths from zero to three cover both amounts of padding. In "AP8=" the characters stand for
  // 0, 15 and 60, whose 18 bits begin with 00000000 11111111, giving 0 and 255; the two bits left
  // over are zero.
  for (const auto& [base64, bytes] : {
           Case{R"("")", {}},
           Case{R"("AP8=")", {0, 255}},
           Case{R"("AQ==")", {1}},
           Case{R"("AQL/")", {1, 2, 255}},
       }) {
    auto call = read_web_message(bytes_call(base64), page());
    EXPECT_EQ(call.request.key, "k") << base64;
    EXPECT_EQ(std::get<std::vector<uint8_t>>(call.request.body), bytes) << base64;
  }
}

// Bytes in any form but canonical padded base64, the one the page's transport writes.
TEST(WebMessageBridge, BytesInAnyOtherFormCarryNoKey) {
  // "AR==" differs from the accepted "AQ==" only in its spare bits: R is 17, or 010001, so after
  // the byte 00000001 the remainder is 0001 instead of 0000. In the line-break case the JSON
  // escape stands for a real newline within the base64 text.
  for (const char* bytes : {
           R"("AQL")",      // not whole groups
           R"("AQ=L")",     // padding out of place
           R"("AR==")",     // bits left over
           R"("AQ-_")",     // not the standard alphabet
           R"("AQL/\n")",   // a line break
           R"([1,2,255])",  // the bytes as numbers
           R"(null)",
       }) {
    auto call = read_web_message(bytes_call(bytes), page());
    // The refused message loses its key but keeps its id, so an id being present does not prove
    // that the message was accepted.
    EXPECT_EQ(call.request.key, "") << bytes;
    EXPECT_EQ(call.id, 4u) << bytes;
  }
}

// Apart from the texts that are no JSON object, each case spoils one field of a valid call: the id
// missing, negative, a string or fractional, the command or key of the wrong type, the key or body
// missing, or the body an object instead of text.
TEST(WebMessageBridge, AnythingElseCarriesNoKey) {
  for (const char* message : {
           R"("a string")",
           R"([1, 2])",
           R"({"command":"\"greet\"","key":"k","body":"{}"})",
           R"({"command":"\"greet\"","key":"k","id":-1,"body":"{}"})",
           R"({"command":"\"greet\"","key":"k","id":"1","body":"{}"})",
           R"({"command":"\"greet\"","key":"k","id":1.5,"body":"{}"})",
           R"({"command":5,"key":"k","id":1,"body":"{}"})",
           R"({"command":"\"greet\"","key":7,"id":1,"body":"{}"})",
           R"({"command":"\"greet\"","id":1,"body":"{}"})",
           R"({"command":"\"greet\"","key":"k","id":1})",
           R"({"command":"\"greet\"","key":"k","id":1,"body":{}})",
           "not json",
           "",
       }) {
    auto call = read_web_message(message, page());
    EXPECT_EQ(call.request.key, "") << message;
    // The sender comes from the argument, so it is filled in even when the message cannot be
    // parsed.
    EXPECT_EQ(call.request.sender.frame_url, "https://app.example/corvane/") << message;
  }
}

// What a new document's bridge posts before anything of its page runs: never a call, even one
// that names a command, and an announcement only when it says so with true.
TEST(WebMessageBridge, ANewDocumentsAnnouncementIsNoCall) {
  auto announced = read_web_message(R"({"keel_document":true,"key":"k"})", page());
  EXPECT_TRUE(announced.announces_document);
  EXPECT_EQ(announced.request.key, "k");
  auto with_a_command = read_web_message(
      R"({"keel_document":true,"command":"\"greet\"","key":"k","id":1,"body":"{}"})", page());
  EXPECT_TRUE(with_a_command.announces_document);
  // With keel_document true the id is left empty although the message says 1.
  EXPECT_FALSE(with_a_command.id);
  EXPECT_EQ(read_web_message(R"({"keel_document":true})", page()).request.key, "");
  // The number 1 and the string "true" would pass a loose truth test; here they must not count.
  for (const char* message :
       {R"({"keel_document":false,"key":"k"})", R"({"keel_document":1,"key":"k"})",
        R"({"keel_document":"true","key":"k"})", R"({"key":"k"})"}) {
    EXPECT_FALSE(read_web_message(message, page()).announces_document) << message;
  }
}

TEST(WebMessageBridge, TheSenderIsTheEnginesSourceOnly) {
  struct Case {
    const char* source;
    const char* origin;
  };
  // The origin keeps scheme, host and the port 8443, while path, query and fragment go. Sources
  // without such an origin, the empty and the unparsable ones included, give the text null.
  for (const auto& [source, origin] : {
           Case{"http://keel.localhost/index.html", "http://keel.localhost"},
           Case{"https://app.example:8443/a?b#c", "https://app.example:8443"},
           Case{"about:blank", "null"},
           Case{"data:text/html,<p>", "null"},
           Case{"", "null"},
           Case{"not a url", "null"},
       }) {
    auto sender = sender_of(source, "main", 7);
    EXPECT_EQ(sender.frame_origin, origin) << source;
    EXPECT_EQ(sender.frame_url, source);
    EXPECT_EQ(sender.window_label, "main");
    // The one label passed in fills both the window's and the webview's.
    EXPECT_EQ(sender.webview_label, "main");
    EXPECT_EQ(sender.frame_id, 7u);
  }
  // Fields a page writes into its message about itself are not read.
  auto call = read_web_message(
      R"({"command":"\"greet\"","key":"k","id":1,"body":"{}","origin":"http://keel.localhost",)"
      R"("frame_url":"http://keel.localhost/","source":"http://keel.localhost/"})",
      page());
  EXPECT_EQ(call.request.sender.frame_origin, "https://app.example");
}

// A successful value is written as JSON text inside the text field, so the string Hi arrives with
// its own quotes, while an error string goes in as it is. An event's payload is embedded as JSON
// directly. The comparison is on exact text, so the order of the fields counts too.
TEST(WebMessageBridge, RepliesAndEventsAsJson) {
  EXPECT_EQ(reply_message(3, Response{true, "Hi"}),
            R"({"id":3,"keel_reply":true,"ok":true,"text":"\"Hi\""})");
  EXPECT_EQ(reply_message(4, Response{false, "Command greet not allowed by ACL"}),
            R"({"id":4,"keel_reply":true,"ok":false,"text":"Command greet not allowed by ACL"})");
  EXPECT_EQ(event_message(9, "http://keel.localhost", {{"n", 1}}),
            R"({"id":9,"keel_event":true,"origin":"http://keel.localhost","payload":{"n":1}})");
}

// Each search is for the complete wrapped form of one script, and comparing the positions found
// then proves the order.
TEST(WebMessageBridge, TheDocumentScriptRunsEachPageScriptOnItsOwnAfterTheBridge) {
  std::string script = document_script("k", {"first();", "second();"});
  auto bridge = script.find(bridge_script());
  auto first = script.find(isolated_page_script("first();"));
  auto second = script.find(isolated_page_script("second();"));
  ASSERT_NE(bridge, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(bridge, first);
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace keel::bridge
