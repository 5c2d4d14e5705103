/*
 * Calls the path plugin's commands with JSON arguments over a FakeEnvironment and compares the
 * values or the error texts they give. The tests change the environment after the plugin has been
 * made, so they rely on the plugin reading it at each call. Directory names are checked first with
 * defaults, then with XDG variables and the user-dirs file, and after that come the commands that
 * work on path strings and the argument errors.
 */
#include <gtest/gtest.h>

#include "../groups/group_calls.hpp"
#include "fake_environment.hpp"
#include "places/path_group.hpp"

namespace {

using nlohmann::json;

class PathGroup : public ::testing::Test {
 protected:
  // Runs after the member initialisers, so the group already exists when HOME is set.
  PathGroup() { env.variables["HOME"] = "/home/ann"; }

  json resolve_directory(std::string_view name) {
    return value_of(call(*group, "resolve_directory", json{{"directory", name}}));
  }

  // Declared before group, which goes on using it: members are built in this order and destroyed
  // in reverse, so the environment outlives the group.
  FakeEnvironment env;
  std::unique_ptr<keel::Plugin> group = keel::places::make_path_group(env, "dev.corvane.app");
};

TEST_F(PathGroup, DefaultsFollowTheXdgBaseDirectories) {
  // Only HOME is set here. The app directories add the identifier to their base, and appLog adds
  // "logs" after it. The resource entry comes from the program's path instead:
  // /home/ann/corvane/corvane gives its folder, /home/ann/corvane.
  for (auto [name, path] : std::initializer_list<std::pair<const char*, const char*>>{
           {"home", "/home/ann"},
           {"config", "/home/ann/.config"},
           {"data", "/home/ann/.local/share"},
           {"localData", "/home/ann/.local/share"},
           {"cache", "/home/ann/.cache"},
           {"font", "/home/ann/.local/share/fonts"},
           {"executable", "/home/ann/.local/bin"},
           {"appConfig", "/home/ann/.config/dev.corvane.app"},
           {"appData", "/home/ann/.local/share/dev.corvane.app"},
           {"appLocalData", "/home/ann/.local/share/dev.corvane.app"},
           {"appCache", "/home/ann/.cache/dev.corvane.app"},
           {"appLog", "/home/ann/.local/state/dev.corvane.app/logs"},
           {"desktop", "/home/ann/Desktop"},
           {"temp", "/tmp"},
           {"resource", "/home/ann/corvane"},
       }) {
    EXPECT_EQ(resolve_directory(name), path) << name;
  }
}

TEST_F(PathGroup, XdgVariablesWinWhenAbsolute) {
  // The trailing slash must not show up doubled in the result: "/cfg/" gives
  // "/cfg/dev.corvane.app".
  env.variables["XDG_CONFIG_HOME"] = "/cfg/";
  env.variables["XDG_CACHE_HOME"] = "relative/cache";  // not absolute: ignored
  env.variables["XDG_STATE_HOME"] = "/state";
  env.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
  env.variables["TMPDIR"] = "/var/tmp";
  EXPECT_EQ(resolve_directory("appConfig"), "/cfg/dev.corvane.app");
  EXPECT_EQ(resolve_directory("appCache"), "/home/ann/.cache/dev.corvane.app");
  EXPECT_EQ(resolve_directory("appLog"), "/state/dev.corvane.app/logs");
  EXPECT_EQ(resolve_directory("runtime"), "/run/user/1000");
  EXPECT_EQ(resolve_directory("temp"), "/var/tmp");
}

TEST_F(PathGroup, UserFoldersComeFromUserDirs) {
  env.variables["XDG_CONFIG_HOME"] = "/cfg";
  // The file is looked up under XDG_CONFIG_HOME, not under HOME/.config. Its lines cover a
  // comment, leading blanks, escaped quotes, a trailing slash that is dropped, and $HOME replaced
  // by the variable's value.
  env.files["/cfg/user-dirs.dirs"] =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
      "  XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\"\"\n"
      "XDG_MUSIC_DIR=\"/srv/music/\"\n"
      "XDG_PICTURES_DIR_OLD=\"$HOME/Old\"\n"
      "XDG_VIDEOS_DIR=\"$HOME\"\n";
  EXPECT_EQ(resolve_directory("desktop"), "/home/ann/Bureau");
  EXPECT_EQ(resolve_directory("download"), "/home/ann/My \"Files\"");
  EXPECT_EQ(resolve_directory("audio"), "/srv/music");
  EXPECT_EQ(resolve_directory("video"), "/home/ann");
  // XDG_PICTURES_DIR_OLD must not count as XDG_PICTURES_DIR: the whole name has to match, so the
  // folder is unset and the error names the variable to set.
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "picture"}})),
            "plugin:path|resolve_directory: this system sets no pictures folder "
            "(XDG_PICTURES_DIR in user-dirs.dirs)");
}

TEST_F(PathGroup, ResolveDirectoryJoinsAPathBelowTheBase) {
  // The joined path is normalised: "db/.." cancels out, leaving store.json right below the base.
  EXPECT_EQ(value_of(call(*group, "resolve_directory",
                          json{{"directory", "appData"}, {"path", "db/../store.json"}})),
            "/home/ann/.local/share/dev.corvane.app/store.json");
}

TEST_F(PathGroup, UnknownDirectoriesAndMissingFactsAreErrors) {
  // Names are matched by case, so "AppData" is not "appData". Only the start of the message is
  // compared, because the list of known names follows it.
  auto unknown = error_of(call(*group, "resolve_directory", json{{"directory", "AppData"}}));
  EXPECT_TRUE(unknown.starts_with(
      "plugin:path|resolve_directory: unknown directory \"AppData\"; one of appCache, "))
      << unknown;
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "runtime"}})),
            "plugin:path|resolve_directory: the runtime directory is unknown: XDG_RUNTIME_DIR "
            "is not set");
  // Removed last, since the checks above run with HOME set. Without it appData has no base, and
  // without the program's path resource has none: both must fail rather than return a partial
  // path.
  env.variables.erase("HOME");
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "appData"}}).ok);
  env.program.reset();
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "resource"}}).ok);
}

TEST(PathGroupIdentifier, AnIdentifierThatCannotNameAFolderIsAnError) {
  FakeEnvironment env;
  env.variables["HOME"] = "/home/ann";
  // Added to a base, these would give the base itself, its parent, or a folder two levels down.
  for (const char* identifier : {"", "..", "a/b"}) {
    auto group = keel::places::make_path_group(env, identifier);
    EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "appData"}}).ok)
        << identifier;
    // The group is still built, and a directory that does not contain the identifier still
    // resolves.
    EXPECT_EQ(value_of(call(*group, "resolve_directory", json{{"directory", "data"}})),
              "/home/ann/.local/share");
  }
}

TEST_F(PathGroup, StringCommands) {
  // Relative parts start from the environment's current directory: /work, then a, then ../b gives
  // /work/b.
  EXPECT_EQ(value_of(call(*group, "resolve", json{{"paths", {"a", "../b"}}})), "/work/b");
  EXPECT_EQ(value_of(call(*group, "normalize", json{{"path", "a//b/./c/.."}})), "a/b");
  EXPECT_EQ(value_of(call(*group, "join", json{{"paths", {"/a", "b", "c.txt"}}})), "/a/b/c.txt");
  EXPECT_EQ(value_of(call(*group, "dirname", json{{"path", "/a/b/c.txt"}})), "/a/b");
  EXPECT_EQ(value_of(call(*group, "extname", json{{"path", "/a/b/c.txt"}})), ".txt");
  EXPECT_EQ(value_of(call(*group, "basename", json{{"path", "/a/b/c.txt"}})), "c.txt");
  EXPECT_EQ(value_of(call(*group, "basename", json{{"path", "/a/b/c.txt"}, {"ext", ".txt"}})), "c");
  EXPECT_EQ(value_of(call(*group, "is_absolute", json{{"path", "/a"}})), true);
  // With no absolute part to start from, resolve cannot do without the current directory and
  // reports an error.
  env.cwd.reset();
  EXPECT_EQ(error_of(call(*group, "resolve", json{{"paths", {"a"}}})),
            "plugin:path|resolve: the current directory is unknown");
}

TEST_F(PathGroup, ArgumentErrorsNameTheCommandAndTheArgument) {
  struct Bad {
    const char* command;
    json args;
    const char* error;
  };
  // A null counts as missing, while a value of another type gets its own message. One number among
  // the strings rejects the whole array, and the optional "ext" must still be a string when it is
  // given.
  for (const auto& [command, args, error] : std::initializer_list<Bad>{
           {"normalize", json::object(), "plugin:path|normalize: missing argument \"path\""},
           {"normalize", {{"path", nullptr}}, "plugin:path|normalize: missing argument \"path\""},
           {"dirname", {{"path", 7}}, "plugin:path|dirname: argument \"path\" must be a string"},
           {"join",
            {{"paths", "a"}},
            "plugin:path|join: argument \"paths\" must be an array of strings"},
           {"join",
            {{"paths", {"a", 1}}},
            "plugin:path|join: argument \"paths\" must be an array of strings"},
           {"basename",
            {{"path", "a"}, {"ext", false}},
            "plugin:path|basename: argument \"ext\" must be a string"},
           {"resolve_directory",
            {{"directory", 3}},
            "plugin:path|resolve_directory: argument \"directory\" must be a string"},
       }) {
    EXPECT_EQ(error_of(call(*group, command, args)), error) << command << " " << args;
  }
}

}  // namespace
