/*
 * Drives a whole app's bridge the way a page would, from the raw request to the reply. A request
 * passes the run key, then the reading of its name, then the grant check for its sender, and after
 * that goes to the plug-in or to the program's handler. The fixture supplies one plug-in and one
 * handler that record what reached them, so the tests can tell a refusal from a call that ran.
 */
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app.hpp"

namespace {

using keel::bridge::JsonText;
using keel::bridge::Request;
using keel::bridge::Sender;

// A plug-in that answers every command of its own with the command's name.
class Probe final : public keel::Plugin {
 public:
  std::string_view name() const override { return "probe"; }
  std::optional<keel::Error> initialize(keel::Runtime&, const nlohmann::json&) override {
    return {};
  }
  // The command arrives without its "plugin:probe|" prefix, so "plugin:probe|run" is answered with
  // "run". Returning false leaves the call unclaimed.
  bool handle(std::string_view command, keel::Invocation& invocation) override {
    if (command == "silent") return true;  // claims the call and never answers
    if (command != "run") return false;
    grants_seen = invocation.grants.size();
    invocation.reply.resolve(std::string(command));
    return true;
  }
  size_t grants_seen = 0;
};

// The entry names a window label and no remote origin, so it admits local pages in "main" and not
// a remote page under the same label.
keel::GrantEntry local_entry_for_main() {
  keel::GrantEntry entry;
  entry.windows.push_back(*keel::Pattern::compile("main"));
  return entry;
}

keel::Context context_with_grants() {
  keel::Context context;
  // Only these two plug-in commands are granted. "plugin:probe|nothing" is left out, so it is
  // refused by the check before the plug-in sees it.
  for (const char* key : {"plugin:probe|run", "plugin:probe|silent"})
    context.grants.allowed[key] = {local_entry_for_main()};
  return context;
}

// Both senders share the window "main", so the difference in their answers comes from the page and
// not from the label.
const Sender kLocal{"main", "main", "keel://localhost/index.html", "keel://localhost"};
const Sender kRemote{"main", "main", "https://app.example/corvane/", "https://app.example"};

// Counts the replies as well as keeping the last one, so that a missing or a second reply shows
// up.
struct Answer {
  int calls = 0;
  keel::Response response;
};

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    std::vector<std::unique_ptr<keel::Plugin>> plugins;
    auto probe = std::make_unique<Probe>();
    // The plug-in is moved into the app below, so the raw pointer is taken first. It stays valid
    // as long as app_ lives.
    probe_ = probe.get();
    plugins.push_back(std::move(probe));
    app_ = std::make_unique<keel::App>(
        context_with_grants(), std::move(plugins), [this](keel::Invocation& invocation) {
          // Counted before the name is looked at, so zero means that no call got this far, not
          // even one the handler would decline.
          ++handler_calls_;
          if (invocation.name == "echo") {
            // Bytes are answered with their count and JSON with itself, which shows the form in
            // which the body arrived.
            if (auto* bytes = std::get_if<std::vector<uint8_t>>(&invocation.body)) {
              invocation.reply.resolve(bytes->size());
            } else {
              invocation.reply.resolve(std::get<nlohmann::json>(invocation.body));
            }
            return true;
          }
          if (invocation.name == "later") {
            // Moving the reply out lets the test answer after the handler has returned.
            kept_ = std::move(invocation.reply);
            return true;
          }
          // The bridge turns the exception into a failed reply that carries its text: "Command
          // throws failed: out of luck".
          if (invocation.name == "throws") throw std::runtime_error("out of luck");
          return false;
        });
  }

  // Sends a request with the run's key and returns what the page would see.
  std::shared_ptr<Answer> send(std::string command, keel::bridge::WireBody body,
                               const Sender& sender = kLocal) {
    return send_with_key(std::move(command), std::move(body), sender, bridge().run_key());
  }

  std::shared_ptr<Answer> send_with_key(std::string command, keel::bridge::WireBody body,
                                        const Sender& sender, std::string key) {
    // The callback holds its own share of the answer, since a reply may come after this method has
    // returned, as it does for "later".
    auto answer = std::make_shared<Answer>();
    // The name is dumped as JSON text with its quotes, which is the form the bridge reads.
    // handled_ keeps the result of the latest call sent through here.
    handled_ = bridge().handle(
        Request{JsonText{nlohmann::json(command).dump()}, std::move(body), std::move(key), sender},
        [answer](keel::Response response) {
          ++answer->calls;
          answer->response = std::move(response);
        });
    return answer;
  }

  keel::bridge::Bridge& bridge() { return app_->bridge(); }

  Probe* probe_ = nullptr;
  std::unique_ptr<keel::App> app_;
  int handler_calls_ = 0;
  bool handled_ = false;
  // Declared after app_, so a reply still held at the end is destroyed before the app.
  keel::Reply kept_;
};

TEST_F(BridgeTest, EachRunHasItsOwnKeyOf256Bits) {
  keel::App other(keel::Context{}, {}, [](keel::Invocation&) { return false; });
  // 64 hexadecimal digits of 4 bits each make the 256 bits.
  EXPECT_EQ(bridge().run_key().size(), 64u);
  EXPECT_EQ(bridge().run_key().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(bridge().run_key(), other.bridge().run_key());
}

// A call without the key is dropped before the check: no reply, no handler, one line.
TEST_F(BridgeTest, CallsWithoutTheKeyAreDiscardedWithOneLine) {
  std::string almost = bridge().run_key();
  // Swaps the last digit for a different one, so this key has the right length and differs in a
  // single character. The third key below has the right one as its prefix.
  almost.back() = almost.back() == '0' ? '1' : '0';
  for (const std::string& key : {std::string(), almost, bridge().run_key() + "0"}) {
    ::testing::internal::CaptureStderr();
    auto answer = send_with_key("echo", JsonText{"{}"}, kLocal, key);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(handled_);
    EXPECT_EQ(answer->calls, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("without this run's key"), std::string::npos) << err;
  }
  EXPECT_EQ(handler_calls_, 0);
}

struct Case {
  const char* name;
  const char* command;
  Sender sender;
  bool ok;
  nlohmann::json value;
};

// Each case gets a fresh fixture, and with it a new app, key and counters.
class BridgeCases : public BridgeTest, public ::testing::WithParamInterface<Case> {};

// Which frame may call what: the document's origin decides, never the frame's URL alone.
TEST_P(BridgeCases, RepliesOnce) {
  const auto& c = GetParam();
  // Every case sends the same body, so an "echo" that is let through returns kEchoed.
  auto answer = send(c.command, JsonText{R"({"a":1})"}, c.sender);
  EXPECT_TRUE(handled_);
  ASSERT_EQ(answer->calls, 1);
  EXPECT_EQ(answer->response.ok, c.ok);
  EXPECT_EQ(answer->response.value, c.value);
}

// The nested braces make the object {"a":1}, not an array.
const nlohmann::json kEchoed = {{"a", 1}};

INSTANTIATE_TEST_SUITE_P(
    Senders, BridgeCases,
    ::testing::Values(
        Case{"local_program_command", "echo", kLocal, true, kEchoed},
        Case{"remote_program_command", "echo", kRemote, false, "Command echo not allowed by ACL"},
        Case{"srcdoc_in_local_page",
             "echo",
             {"main", "main", "about:srcdoc", "keel://localhost"},
             true,
             kEchoed},
        Case{"srcdoc_in_remote_page",
             "echo",
             {"main", "main", "about:srcdoc", "https://app.example"},
             false,
             "Command echo not allowed by ACL"},
        Case{"sandboxed_local_frame",
             "echo",
             {"main", "main", "keel://localhost/frame.html", "null"},
             false,
             "Command echo not allowed by ACL"},
        Case{"local_url_with_a_remote_origin",
             "echo",
             {"main", "main", "keel://localhost/", "https://app.example"},
             false,
             "Command echo not allowed by ACL"},
        Case{"unknown_program_command", "Echo", kLocal, false, "Command Echo not found"},
        Case{"granted_plugin_command", "plugin:probe|run", kLocal, true, "run"},
        Case{"plugin_command_in_another_window",
             "plugin:probe|run",
             {"other", "other", "keel://localhost/index.html", "keel://localhost"},
             false,
             "Command plugin:probe|run not allowed by ACL"},
        Case{"remote_plugin_command", "plugin:probe|run", kRemote, false,
             "Command plugin:probe|run not allowed by ACL"},
        Case{"ungranted_plugin_command", "plugin:probe|nothing", kLocal, false,
             "Command plugin:probe|nothing not allowed by ACL"},
        Case{"handler_that_throws", "throws", kLocal, false, "Command throws failed: out of luck"},
        // A popup's pages are remote whatever they load, even under a label that is granted.
        Case{"local_page_in_a_popup",
             "echo",
             {"popup-1", "popup-1", "keel://localhost/index.html", "keel://localhost", 1,
              keel::window::WindowKind::popup},
             false,
             "Command echo not allowed by ACL"},
        Case{"granted_label_in_a_popup",
             "plugin:probe|run",
             {"main", "main", "keel://localhost/index.html", "keel://localhost", 1,
              keel::window::WindowKind::popup},
             false,
             "Command plugin:probe|run not allowed by ACL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, RefusedCallsNeverReachTheHandler) {
  send("echo", JsonText{"{}"}, kRemote);
  // The URL is local but the origin is opaque, so the call is refused as a remote one is.
  send("echo", JsonText{"{}"}, {"main", "main", "keel://localhost/", "null"});
  EXPECT_EQ(handler_calls_, 0);
}

// A name cut short on its way would be judged as another command; it is refused whole, and
// before the grant check, so a remote page gets the same answer.
TEST_F(BridgeTest, NamesThatAreNotWellFormedAreRefusedBeforeTheCheck) {
  for (const Sender& sender : {kLocal, kRemote}) {
    // The explicit length of 6 keeps the NUL and the "x" after it. Built from the literal alone,
    // the string would end at "echo", a command the handler knows.
    auto nul = send(std::string("echo\0x", 6), JsonText{"{}"}, sender);
    EXPECT_EQ(nul->response.value, R"(the command name "echo\u0000x" holds a NUL character)");
    auto answer = std::make_shared<Answer>();
    // A lone surrogate has no valid UTF-8 form that send() could dump, so the JSON text is passed
    // to the bridge directly.
    bridge().handle(
        Request{JsonText{R"("echo\ud800")"}, JsonText{"{}"}, bridge().run_key(), sender},
        [answer](keel::Response response) {
          ++answer->calls;
          answer->response = std::move(response);
        });
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->response.value,
              R"(the command name "echo\ud800" is not well-formed Unicode text)");
  }
  EXPECT_EQ(handler_calls_, 0);
}

TEST_F(BridgeTest, PluginsReceiveTheEntriesThatLetTheCallIn) {
  send("plugin:probe|run", JsonText{"{}"});
  // One grant entry was listed for the command and it matches "main", so the plug-in sees exactly
  // one.
  EXPECT_EQ(probe_->grants_seen, 1u);
}

TEST_F(BridgeTest, BodiesArriveAsJsonOrBytes) {
  // Three bytes are answered with their count, 3, while the JSON text below comes back parsed.
  EXPECT_EQ(send("echo", std::vector<uint8_t>{1, 2, 3})->response.value, 3);
  EXPECT_EQ(send("echo", JsonText{"[1.5,null]"})->response.value,
            nlohmann::json::parse("[1.5,null]"));
  auto broken = send("echo", JsonText{"{"});
  EXPECT_FALSE(broken->response.ok);
  EXPECT_EQ(broken->response.value, "the arguments of command echo are not valid JSON");
}

// A handler may answer after it returns; a plug-in that claims a call and drops it still
// answers once.
TEST_F(BridgeTest, EveryAcceptedCallIsAnsweredExactlyOnce) {
  auto later = send("later", JsonText{"{}"});
  EXPECT_EQ(later->calls, 0);
  kept_.resolve("done");
  // The first answer settles the call; the second must neither reach the callback nor replace
  // "done".
  kept_.resolve("again");
  EXPECT_EQ(later->calls, 1);
  EXPECT_EQ(later->response.value, "done");

  // The plug-in claims the call without resolving it, so the reply that arrives is a failure.
  auto dropped = send("plugin:probe|silent", JsonText{"{}"});
  EXPECT_EQ(dropped->calls, 1);
  EXPECT_FALSE(dropped->response.ok);
}

}  // namespace
