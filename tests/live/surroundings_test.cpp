// The program where the user's folders, the display or the environment are not as they should
// be: it says what is wrong, and either runs with what it has or ends at once with status 101.
// Read-only and full folders are real mounts in a mount namespace of the program's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "process_tree.hpp"
#include "test_files.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct Surroundings {
  const char* name;
  // Shell lines run before the program, which is "$0"; "$DATA" is the program's data folder.
  std::string setup;
  bool runs;  // a window, else the end with status 101
  // What stderr says; "" for no word of the folders.
  std::string said;
};

class Hostile : public ::testing::TestWithParam<Surroundings> {};

// Whether the engine's web and network processes come up, inside their sandbox.
bool engine_started(live::ChildProcess& corvane) {
  for (int round = 0; round < 600 && corvane.running(); ++round) {
    if (!live::descendants_named(corvane.pid(), "WebKitWebProcess").empty() &&
        !live::descendants_named(corvane.pid(), "WebKitNetworkProcess").empty()) {
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST_P(Hostile, SaysWhatIsWrongAndRunsOrEndsCleanlyKeepingWhatTheUserHad) {
  const auto& surroundings = GetParam();
  fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / CORVANE_IDENTIFIER;
  fs::remove_all(data);
  fs::create_directories(data);
  // What the user has: answers of an earlier run.
  const std::string answers = R"({"version": 1, "origins": {}})";
  std::ofstream(data / "permissions.json") << answers;
  std::ofstream(fs::path(std::getenv("HOME")) / "a-file") << "not a folder";

  live::X11Display x11;
  live::ChildProcess corvane(
      "/bin/sh", {"-c", "DATA='" + data.string() + "'; " + surroundings.setup + " exec \"$0\"",
                  CORVANE_BINARY});
  if (surroundings.runs) {
    auto windows = x11.wait_for_windows(corvane.pid(), 60s);
    ASSERT_EQ(windows.size(), 1u) << corvane.stderr_text();
    // The window comes before the engine, whose sandbox is given the folders.
    ASSERT_TRUE(engine_started(corvane)) << corvane.stderr_text();
    x11.request_close(windows.front().id);
    EXPECT_EQ(corvane.wait_exit(60s), 0) << corvane.stderr_text();
  } else {
    EXPECT_EQ(corvane.wait_exit(60s), 101) << corvane.stderr_text();
    EXPECT_TRUE(x11.windows_of(corvane.pid()).empty());
  }
  std::string said = corvane.stderr_text();
  if (surroundings.said.empty()) {
    EXPECT_EQ(said.find("kept for this run only"), std::string::npos) << said;
  } else {
    EXPECT_NE(said.find(surroundings.said), std::string::npos) << said;
  }
  EXPECT_EQ(test_files::file_bytes(data / "permissions.json"), answers);
}

// "$DATA" mounted read-only for the program alone.
const char* kReadOnly =
    "exec unshare -rm sh -c 'mount --bind -o ro \"$1\" \"$1\" && exec \"$0\"'"
    " \"$0\" \"$DATA\";";

INSTANTIATE_TEST_SUITE_P(
    Surroundings, Hostile,
    ::testing::Values(
        Surroundings{"no_display", "unset DISPLAY WAYLAND_DISPLAY;", false,
                     "failed to initialise GTK: cannot open the display\n"},
        Surroundings{"wayland_display_nowhere",
                     "unset DISPLAY; export WAYLAND_DISPLAY=nowhere GDK_BACKEND=wayland;", false,
                     "cannot open the display\n"},
        Surroundings{"no_home_no_xdg", "unset HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME;",
                     false, "the home directory is unknown: HOME is not set\n"},
        Surroundings{"no_home", "unset HOME;", true, ""},
        Surroundings{"no_xdg_runtime", "unset XDG_RUNTIME_DIR;", true, ""},
        // Relative folders count as none here; other libraries take them from the current one.
        Surroundings{"xdg_relative",
                     "cd \"$HOME\"; export XDG_DATA_HOME=data XDG_CACHE_HOME=cache "
                     "XDG_CONFIG_HOME=config;",
                     true, ""},
        Surroundings{"xdg_through_a_file", "export XDG_DATA_HOME=\"$HOME/a-file/data\";", false,
                     "cannot make the folder " + std::string(std::getenv("HOME")) +
                         "/a-file/data/" CORVANE_IDENTIFIER ": Not a directory\n"},
        Surroundings{"home_a_file", "export HOME=\"$HOME/a-file\";", false,
                     "HOME is not a folder: " + std::string(std::getenv("HOME")) + "/a-file\n"},
        Surroundings{"data_read_only", kReadOnly, true,
                     "cannot write in the folder " + std::string(std::getenv("XDG_DATA_HOME")) +
                         "/" CORVANE_IDENTIFIER
                         ": Read-only file system: website data and permission answers are kept "
                         "for this run only\n"},
        Surroundings{"home_read_only_and_empty",
                     "mkdir -p \"$HOME/empty\"; unset XDG_DATA_HOME XDG_CACHE_HOME; "
                     "export HOME=\"$HOME/empty/home\"; DATA=\"$(dirname \"$HOME\")\";" +
                         std::string(kReadOnly),
                     true,
                     "cannot make the folder " + std::string(std::getenv("HOME")) +
                         "/empty/home/.local/share/" CORVANE_IDENTIFIER
                         ": Read-only file system: website data and permission answers are kept "
                         "for this run only\n"},
        // A full file system of the program's own over the data folders.
        Surroundings{"data_full",
                     "exec unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$1\" && "
                     "head -c 1M /dev/zero > \"$1/fill\"; exec \"$0\"' \"$0\" \"$DATA\";",
                     true,
                     "cannot write in the folder " + std::string(std::getenv("XDG_DATA_HOME")) +
                         "/" CORVANE_IDENTIFIER
                         ": No space left on device: website data and permission answers are "
                         "kept for this run only\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
