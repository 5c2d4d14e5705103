// What pages ask to use, in the real web engine: the prompt answered by the test in place of a
// user, the answers kept in the program's data folder across a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"

namespace fs = std::filesystem;
using Prompts = std::vector<std::string>;

namespace {

// XDG_DATA_HOME must be set, since a path cannot be made from a null pointer.
fs::path answers_file() {
  return fs::path(std::getenv("XDG_DATA_HOME")) / CORVANE_IDENTIFIER / "permissions.json";
}

const char* kAskNotifications = "return await Notification.requestPermission();";

// `constraints` is pasted into the script as JavaScript source. A refusal comes back as the
// error's name, so a test can compare it like any other result. The tracks are stopped so that no
// stream stays open into the next request.
std::string ask_media(const char* constraints) {
  return std::string("try { const stream = await navigator.mediaDevices.getUserMedia(") +
         constraints +
         "); stream.getTracks().forEach((t) => t.stop()); return 'granted'; } "
         "catch (e) { return e.name; }";
}

// Each test gets a fixture object of its own, and with it a new server. That server lives through
// the whole test, so its port, a part of the origin, is the same for a second host.
class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers left by an earlier test would suppress prompts this one expects. A file that is not
    // there is no error.
    fs::remove(answers_file());
    server_.page("/", "<!doctype html><title>home</title><p>home</p>");
  }

  std::string question(const std::string& wants) const {
    return "Allow 127.0.0.1:" + std::to_string(server_.port()) + " to " + wants + "?";
  }

  live::LoopbackServer server_;
};

TEST_F(Permissions, TheHomeSiteIsAskedAndTheAnswersHoldAfterARestart) {
  std::string home = server_.url("/");
  {
    // The block destroys the first host before the answers file is read and the second host starts
    // on it.
    live::KeelHost host("main", home);
    host.wait_loaded(home);
    // The answer has to be in place before the script runs, because `run` returns only when the
    // page's promise has settled.
    host.answer_permission(true);
    EXPECT_EQ(host.run(kAskNotifications), "granted");
    host.answer_permission(false);
    EXPECT_EQ(host.run(ask_media("{audio: true}")), "NotAllowedError");
    host.answer_permission(true);
    EXPECT_EQ(host.run(ask_media("{video: true}")), "granted");
    EXPECT_EQ(host.prompts(),
              (Prompts{question("show notifications"), question("use your microphone"),
                       question("use your camera")}));
    // Asked again, nothing more is prompted.
    EXPECT_EQ(host.run(ask_media("{video: true}")), "granted");
    EXPECT_EQ(host.prompts().size(), 3u);
  }
  std::ifstream in(answers_file());
  // Both sides are parsed, so spacing and the order of keys do not matter. The address without a
  // path is the key the site's answers are stored under.
  EXPECT_EQ(nlohmann::json::parse(in),
            nlohmann::json::parse(R"({"version": 1, "origins": {")" + server_.url("") +
                                  R"(": {"notifications": "allow", "microphone": "deny",
                                        "camera": "allow"}}})"));

  live::KeelHost again("main", home);
  again.wait_loaded(home);
  EXPECT_EQ(again.run("return Notification.permission;"), "granted");
  EXPECT_EQ(again.run(kAskNotifications), "granted");
  EXPECT_EQ(again.run(ask_media("{audio: true}")), "NotAllowedError");
  EXPECT_EQ(again.run(ask_media("{video: true}")), "granted");
  // One denied device refuses the whole request: the camera is allowed, but the microphone is not.
  EXPECT_EQ(again.run(ask_media("{video: true, audio: true}")), "NotAllowedError");
  EXPECT_EQ(again.prompts(), Prompts{});
}

TEST_F(Permissions, APromptClosedUnansweredRefusesOnceAndAsksAgainNextTime) {
  std::string home = server_.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  // No value stands for a prompt closed without a choice. The page sees the same error as for a
  // denial, but nothing may be saved.
  host.answer_permission(std::nullopt);
  EXPECT_EQ(host.run(ask_media("{audio: true}")), "NotAllowedError");
  EXPECT_FALSE(fs::exists(answers_file()));
  host.answer_permission(true);
  EXPECT_EQ(host.run(ask_media("{audio: true}")), "granted");
  // The same question twice shows that the first, unanswered prompt was not remembered.
  EXPECT_EQ(host.prompts(),
            (Prompts{question("use your microphone"), question("use your microphone")}));
}

TEST_F(Permissions, OtherSitesAndOtherRequestsAreRefusedWithoutAsking) {
  // localhost is another origin than the window's 127.0.0.1.
  std::string other = server_.url("/", "localhost");
  std::string home = server_.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  // Geolocation reports through callbacks, so a promise wraps them for `run` to await. Any error
  // but a denial returns its message, so that an unavailable position cannot pass for a refusal.
  EXPECT_EQ(host.run(R"js(
    return await new Promise((done) => navigator.geolocation.getCurrentPosition(
        () => done("granted"), (e) => done(e.code === e.PERMISSION_DENIED ? "denied" : e.message)));
  )js"),
            "denied");
  EXPECT_EQ(host.run(R"js(
    try { await navigator.mediaDevices.getDisplayMedia({video: true}); return "granted"; }
    catch (e) { return e.name; }
  )js"),
            "NotAllowedError");

  // `dump` turns the address into a quoted and escaped string literal for the script.
  host.run("location.href = " + nlohmann::json(other).dump() + ";");
  host.wait_loaded(other);
  EXPECT_EQ(host.run(kAskNotifications), "denied");
  // Media streams are not even offered to another site.
  EXPECT_EQ(host.run("return typeof navigator.mediaDevices?.getUserMedia;"), "undefined");
  // Checked last, so it covers the requests of both sites.
  EXPECT_EQ(host.prompts(), Prompts{});
}

// A popup shows the home site's page here, yet it is not the window the site was given.
TEST_F(Permissions, APopupIsRefusedWithoutAsking) {
  std::string home = server_.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  // A script the shell runs counts as the user's action, which a popup needs.
  host.run("window.open('/', 'asker', 'width=300,height=300');");
  // The popup loads the same address as the window, hence the second wait for `home`.
  host.wait_loaded(home);
  EXPECT_EQ(host.run_in("popup-1", kAskNotifications), "denied");
  EXPECT_EQ(host.run_in("popup-1", "return typeof navigator.mediaDevices?.getUserMedia;"),
            "undefined");
  EXPECT_EQ(host.prompts(), Prompts{});
}

TEST_F(Permissions, AMalformedAnswersFileIsSetAsideWithAWarning) {
  // No host has run in this test yet, so the folder may not exist.
  fs::create_directories(answers_file().parent_path());
  // The JSON breaks off where a value is due. The temporary stream closes at the end of the
  // statement, so the text is on disk before the host starts.
  std::ofstream(answers_file()) << "{\"version\": 1, \"origins\": ";
  std::string home = server_.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  host.answer_permission(true);
  EXPECT_EQ(host.run(kAskNotifications), "granted");
  // Being asked shows that the broken file supplied no answer.
  EXPECT_EQ(host.prompts(), Prompts{question("show notifications")});
  EXPECT_NE(host.stderr_text().find("permission answers in " + answers_file().string()),
            std::string::npos)
      << host.stderr_text();
}

// A screen reader announces the prompt by its title, the program's name, and not by its kind.
TEST_F(Permissions, ThePromptIsNamedByItsTitleForAssistiveTechnology) {
  // Set only while the host is started, so that hosts of later tests do not inherit it.
  setenv("KEEL_HOST_SHOWS_PROMPTS", "1", 1);
  std::string home = server_.url("/");
  live::KeelHost host("main", home);
  unsetenv("KEEL_HOST_SHOWS_PROMPTS");
  host.wait_loaded(home);
  // The promise is not awaited: it stays pending while the prompt is open, and `run` would not
  // return to let the test look at it.
  host.run("Notification.requestPermission(); return null;");
  nlohmann::json prompt;
  // 600 rounds with 50 ms pauses wait at least 30 seconds for the prompt.
  for (int i = 0; i < 600; ++i) {
    prompt = host.widget("keel-permission-prompt");
    // The type is checked first because looking up "shown" needs an object.
    if (prompt.is_object() && prompt["shown"] == true) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(prompt.is_object()) << "no prompt shown";
  EXPECT_EQ(prompt["title"], "Corvane");
  EXPECT_EQ(prompt["accessible"], prompt["title"]);
}

}  // namespace
