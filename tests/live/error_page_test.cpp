// The shell's own page for a window whose document cannot be loaded, in the real web engine:
// the home is a loopback address that refuses connections until the test starts a server there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "pages/error_page.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;
using keel::pages::load_failure_sentence;
using keel::pages::LoadFailure;

namespace {

// Points the shell at addresses that refuse, hang up or fail TLS, then compares what the page's
// DOM holds with an expected JSON value. The fixture picks a port with no server on it, so a test
// can begin with a refused home and later start a LoopbackServer on that same port. Every test
// waits for the load of its address before it runs a script, because the error page is reported as
// loaded under the address that failed. Scripts that read the error page poll for its button
// first, for up to ten seconds. Environment settings must be in place before the KeelHost is
// constructed.
const char* kHomePage = "<!doctype html><title>home</title><p>the home page</p>";

// What the page shows, read from its DOM once the error page is there.
const char* kReadErrorPage = R"js(
  for (let i = 0; i < 200 && !document.querySelector("#try-again"); i++)
    await new Promise((done) => setTimeout(done, 50));
  const controls = document.querySelectorAll("a, button, input, select, textarea, [tabindex]");
  return {
    title: document.title,
    heading: document.querySelector("h1")?.textContent,
    what: document.querySelector("#what")?.textContent,
    address: document.querySelector("#address")?.textContent,
    controls: [...controls].map((c) => c.textContent),
    icon: document.querySelector("header img")?.naturalWidth ?? 0,
    origin: self.origin,
  };
)js";

nlohmann::json expected_page(const std::string& address, LoadFailure failure) {
  return {{"title", "Corvane"},
          {"heading", "Corvane"},
          {"what", load_failure_sentence(failure)},
          {"address", address},
          {"controls", {"Try again"}},
          {"icon", 32},
          {"origin", address.substr(0, address.size() - 1)}};
}

// The home page is there, and not the error page over it.
nlohmann::json shown_page(live::KeelHost& host) {
  return host.run("return [document.title, !!document.querySelector('#try-again')];");
}

// Members are initialised in the order they are declared, so port_ has to stay above home_, which
// is built from it. The trailing slash of home_ is what expected_page cuts off.
class ErrorPage : public ::testing::Test {
 protected:
  uint16_t port_ = live::LoopbackServer::unused_port();
  std::string home_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
};

// At scale 2 the icon's 32 CSS pixels are drawn from its 64-pixel image, not the 32 blown up.
TEST_F(ErrorPage, AtScaleTwoTheIconIsDrawnFromItsImageOfTwiceTheSize) {
  // The host process takes its environment when it starts, so the variable is needed only around
  // the constructor. It is removed straight after, or hosts started by later tests in this process
  // would be scaled too.
  setenv("GDK_SCALE", "2", 1);
  live::KeelHost host("main", home_);
  unsetenv("GDK_SCALE");
  host.wait_loaded(home_);
  EXPECT_EQ(host.run(kReadErrorPage)["icon"], 32);
  // naturalWidth on the page's own image is in CSS pixels and reads 32 whichever file was picked.
  // Loading currentSrc into a fresh Image, which has no density attached, gives the file's true
  // width of 64.
  EXPECT_EQ(host.run(R"js(
    const drawn = new Image();
    drawn.src = document.querySelector("header img").currentSrc;
    await drawn.decode();
    return [devicePixelRatio, drawn.naturalWidth];
  )js"),
            nlohmann::json({2, 64}));
}

TEST_F(ErrorPage, ARefusedHomeShowsItAndTryAgainByKeyboardLoadsTheHome) {
  live::X11Display x11;
  live::KeelHost host("main", home_);
  host.wait_loaded(home_);
  EXPECT_EQ(host.run(kReadErrorPage), expected_page(home_, LoadFailure::unreachable));
  // Judged like the remote page it stands in for.
  EXPECT_EQ(host.run(R"js(
    try { await window.__keel_bridge__.invoke("greet", {name: "World"}); return "answered"; }
    catch (e) { return e; }
  )js"),
            "Command greet not allowed by ACL");

  // Started only now, on the port that has just refused: any earlier and the first load would
  // succeed. The page is registered before the key press, so the retry finds it.
  live::LoopbackServer server(port_);
  server.page("/", kHomePage);
  auto windows = x11.wait_for_windows(host.pid(), 30s);
  ASSERT_EQ(windows.size(), 1u);
  std::string window = std::to_string(windows.front().id);
  // The keys go to whichever window has the focus, so --sync waits until this one has it. Tab
  // reaches "Try again" because it is the page's only control, and Return presses it.
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window + " key Tab Return").c_str()), 0);
  host.wait_loaded(home_);
  EXPECT_EQ(shown_page(host), nlohmann::json({"home", false}));
}

TEST_F(ErrorPage, TheNetworkComingBackLoadsTheHome) {
  live::KeelHost host("main", home_);
  host.wait_loaded(home_);
  ASSERT_EQ(host.run(kReadErrorPage)["what"], load_failure_sentence(LoadFailure::unreachable));

  // The server must be answering before the network change is reported, since the load which that
  // report sets off would otherwise be refused again. Nothing is clicked here.
  live::LoopbackServer server(port_);
  server.page("/", kHomePage);
  host.network_changed(true);
  host.wait_loaded(home_);
  EXPECT_EQ(shown_page(host), nlohmann::json({"home", false}));
}

TEST_F(ErrorPage, AServerThatHangsUpIsAServerError) {
  live::LoopbackServer server(kHomePage);
  // Set before the host starts, so that its very first request already meets it.
  server.hang_up();
  std::string home = server.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  EXPECT_EQ(host.run(kReadErrorPage), expected_page(home, LoadFailure::server_error));
}

TEST_F(ErrorPage, AFailedIframeOrImageLeavesThePageAlone) {
  // The document comes from a server of its own, while the image and the iframe point at the
  // fixture's refused port, so only the parts inside the page fail.
  live::LoopbackServer server("<!doctype html><title>home</title><img src='" + home_ +
                              "x.png'><iframe src='" + home_ + "'></iframe>");
  std::string home = server.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  // An image's complete becomes true after a failure too, so the loop ends either way. The width
  // of 0 proves that the image did fail.
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 200 && !document.querySelector("img").complete; i++)
      await new Promise((done) => setTimeout(done, 50));
    return [document.title, !!document.querySelector("#try-again"),
            document.querySelector("img").naturalWidth];
  )js"),
            nlohmann::json({"home", false, 0}));
}

TEST_F(ErrorPage, AFailedSecureConnectionIsNeverBypassed) {
  // A server that speaks plain HTTP where TLS is expected.
  live::LoopbackServer server(kHomePage);
  // The port accepts the connection but its reply is no TLS handshake, so the failure expected is
  // an insecure connection and not an unreachable server.
  std::string home = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  EXPECT_EQ(host.run(kReadErrorPage), expected_page(home, LoadFailure::insecure_connection));
}

TEST_F(ErrorPage, AnUntrustedCertificateIsNeverBypassed) {
  std::filesystem::path home = std::getenv("HOME");
  std::string key = home / "key.pem", certificate = home / "certificate.pem";
  // With -x509 the certificate is signed by its own key, so no authority vouches for it. -nodes
  // leaves the key unencrypted, or s_server would stop to ask for a passphrase.
  ASSERT_EQ(std::system((OPENSSL_PROGRAM
                         " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                         " -subj /CN=127.0.0.1 -days 1 -keyout " +
                         key + " -out " + certificate + " 2>/dev/null")
                            .c_str()),
            0);
  live::ChildProcess server(
      OPENSSL_PROGRAM, {"s_server", "-quiet", "-www", "-accept",
                        "127.0.0.1:" + std::to_string(port_), "-cert", certificate, "-key", key});
  // The server needs a moment to listen. Loading before it does would be refused and shown as
  // unreachable, which is not the failure under test.
  for (int i = 0; i < 200 && !live::LoopbackServer::accepts(port_); ++i)
    std::this_thread::sleep_for(50ms);
  std::string address = "https://127.0.0.1:" + std::to_string(port_) + "/";
  live::KeelHost host("main", address);
  host.wait_loaded(address);
  EXPECT_EQ(host.run(kReadErrorPage), expected_page(address, LoadFailure::insecure_connection));
  // Trying again meets the same refusal: no exception was made for the certificate.
  host.run("document.querySelector('#try-again').click();");
  host.wait_loaded(address);
  EXPECT_EQ(host.run(kReadErrorPage), expected_page(address, LoadFailure::insecure_connection));
}

TEST_F(ErrorPage, FollowsTheDesktopsDarkPreference) {
  const char* kLook = R"js(
    for (let i = 0; i < 200 && !document.querySelector("#try-again"); i++)
      await new Promise((done) => setTimeout(done, 50));
    return [matchMedia("(prefers-color-scheme: dark)").matches,
            getComputedStyle(document.body).backgroundColor];
  )js";
  // Declared outside the two blocks so that the answers outlive the hosts: the first host is gone
  // before the second starts with its own theme.
  nlohmann::json light, dark;
  {
    live::KeelHost host("main", home_);
    host.wait_loaded(home_);
    light = host.run(kLook);
  }
  {
    // The desktop's choice of the dark variant of its theme, as a GTK program sees it.
    setenv("GTK_THEME", "Adwaita:dark", 1);
    live::KeelHost host("main", home_);
    unsetenv("GTK_THEME");
    host.wait_loaded(home_);
    dark = host.run(kLook);
  }
  EXPECT_EQ(light[0], false);
  EXPECT_EQ(dark[0], true);
  // Only a difference is asked for, so the page's colours can change without breaking this test.
  EXPECT_NE(light[1], dark[1]);
}

TEST_F(ErrorPage, FitsTheSmallestWindow) {
  live::X11Display x11;
  live::KeelHost host("main", home_);
  host.wait_loaded(home_);
  auto windows = x11.wait_for_windows(host.pid(), 30s);
  ASSERT_EQ(windows.size(), 1u);
  std::string window = std::to_string(windows.front().id);
  ASSERT_EQ(std::system(("xdotool windowsize --sync " + window + " 380 560").c_str()), 0);
  // The page learns of its new size after the window has it, so the script polls innerWidth for up
  // to five seconds. The scroll sizes then show that nothing overflows, and the rectangles that
  // each element found lies wholly in view.
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 100 && innerWidth !== 380; i++)
      await new Promise((done) => setTimeout(done, 50));
    const inside = (e) => {
      const r = e.getBoundingClientRect();
      return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
    };
    const root = document.documentElement;
    return [innerWidth, innerHeight, root.scrollWidth <= innerWidth,
            root.scrollHeight <= innerHeight,
            [...document.querySelectorAll("h1, #what, #address, #try-again")].every(inside)];
  )js"),
            nlohmann::json({380, 560, true, true, true}));
}

}  // namespace
