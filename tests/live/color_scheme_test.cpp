// The desktop's choice of light or dark reaches pages, as GNOME's Dark style sets it, at start and
// whenever it changes: from a settings portal the test plays on a private session bus, or from
// GNOME's settings where no portal answers.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bus_service.hpp"
#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "session_bus.hpp"

namespace {

const char* kPortalInterface = R"xml(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)xml";

constexpr char kPath[] = "/org/freedesktop/portal/desktop";

// The desktop's settings portal with one setting, the colour scheme: 0 none, 1 dark, 2 light.
// An older portal knows only Read, which wraps the value in one variant more.
class SettingsPortal {
 public:
  SettingsPortal(const std::string& address, uint32_t scheme, bool knows_read_one)
      : scheme_(scheme),
        service_(address, "org.freedesktop.portal.Desktop", kPath, kPortalInterface,
                 [this, knows_read_one](const char*, const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation) {
                   const char *name_space = nullptr, *key = nullptr;
                   g_variant_get(parameters, "(&s&s)", &name_space, &key);
                   bool read_one = g_strcmp0(method, "ReadOne") == 0;
                   if ((read_one && !knows_read_one) ||
                       g_strcmp0(name_space, "org.freedesktop.appearance") != 0 ||
                       g_strcmp0(key, "color-scheme") != 0) {
                     g_dbus_method_invocation_return_dbus_error(
                         invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
                     return;
                   }
                   GVariant* value = g_variant_new_uint32(scheme_);
                   if (!read_one) value = g_variant_new_variant(value);
                   g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
                 }) {}

  void change(uint32_t scheme) {
    scheme_ = scheme;
    g_dbus_connection_emit_signal(service_.connection(), nullptr, kPath,
                                  "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance",
                                                "color-scheme", g_variant_new_uint32(scheme)),
                                  nullptr);
    g_dbus_connection_flush_sync(service_.connection(), nullptr, nullptr);
  }

 private:
  std::atomic<uint32_t> scheme_;
  live::BusService service_;
};

// Whether the page is told that the desktop prefers dark, once it says `expected` or after a
// while.
nlohmann::json page_prefers_dark(live::KeelHost& host, bool expected) {
  return host.run(std::string(R"js(
    const dark = () => matchMedia("(prefers-color-scheme: dark)").matches;
    for (let i = 0; i < 200 && dark() !== )js") +
                  (expected ? "true" : "false") + R"js(; i++)
      await new Promise((done) => setTimeout(done, 50));
    return dark();
  )js");
}

class ColorScheme : public ::testing::TestWithParam<bool> {};

TEST_P(ColorScheme, PagesFollowTheDesktopsDarkStyleAtStartAndWhenItChanges) {
  live::SessionBus bus;
  SettingsPortal portal(bus.address(), 1, GetParam());
  live::OnBus on_bus(bus);
  live::LoopbackServer server("<!doctype html><title>home</title><p>home</p>");
  live::KeelHost host("main", server.url("/"));
  host.wait_loaded(server.url("/"));
  EXPECT_EQ(page_prefers_dark(host, true), true);
  portal.change(2);
  EXPECT_EQ(page_prefers_dark(host, false), false);
  portal.change(1);
  EXPECT_EQ(page_prefers_dark(host, true), true);
  portal.change(0);
  EXPECT_EQ(page_prefers_dark(host, false), false);
}

// Without a portal (here without a session bus), GNOME's own setting is read and followed, from the
// settings file of the test's home.
TEST(ColorScheme, WithoutAPortalGnomesSettingIsFollowed) {
  auto folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "glib-2.0" / "settings";
  std::filesystem::create_directories(folder);
  auto set = [&](const char* scheme) {
    // Written beside and renamed, as GSettings writes it, so that it is never read half written.
    std::ofstream(folder / "keyfile.new")
        << "[org/gnome/desktop/interface]\ncolor-scheme='" << scheme << "'\n";
    std::filesystem::rename(folder / "keyfile.new", folder / "keyfile");
  };
  set("prefer-dark");
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  live::LoopbackServer server("<!doctype html><title>home</title><p>home</p>");
  live::KeelHost host("main", server.url("/"));
  unsetenv("GSETTINGS_BACKEND");
  host.wait_loaded(server.url("/"));
  EXPECT_EQ(page_prefers_dark(host, true), true);
  set("default");
  EXPECT_EQ(page_prefers_dark(host, false), false);
  set("prefer-dark");
  EXPECT_EQ(page_prefers_dark(host, true), true);
}

INSTANTIATE_TEST_SUITE_P(Portals, ColorScheme, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? std::string("ReadOne") : std::string("OnlyRead");
                         });

}  // namespace
