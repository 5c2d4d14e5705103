/*
 * Sends path commands through `call` to a group built on a fake environment and compares the
 * reply, or the full error text, with what the environment's variables, files and folders should
 * give. The first half uses POSIX syntax and the XDG rules, the second Windows syntax and Known
 * Folders. Tests change the environment after the group is made and expect the next command to see
 * it, so the group has to look facts up per call and must not keep them from its construction.
 */
#include <gtest/gtest.h>

#include "../places/fake_environment.hpp"
#include "group_calls.hpp"
#include "groups/groups.hpp"

namespace {

using nlohmann::json;

// Starts from an environment where the fixture sets HOME alone; each test adds or removes the
// facts it is about.
class PathGroup : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the group exists before HOME is set.
  PathGroup() { env.variables["HOME"] = "/home/ann"; }

  // A failed command gives an object with the key `error` instead of a string, so a comparison
  // with a path fails and prints the reason.
  json resolve_directory(std::string_view name) {
    return value_of(call(*group, "resolve_directory", json{{"directory", name}}));
  }

  // Declared before `group`: members are destroyed in reverse order, so the environment is still
  // there while the group goes.
  FakeEnvironment env;
  std::unique_ptr<keel::Plugin> group = keel::groups::make_path_group(env, "dev.corvane.app");
};

// With no XDG variable set, the bases fall back to folders below HOME, and the app's own folders
// add the identifier to their base: `.config` gives `.config/dev.corvane.app`. The log folder is
// the exception in shape, as it lies in the state directory and ends in `logs`. Without a
// user-dirs file `desktop` is still answered, by `$HOME/Desktop`.
TEST_F(PathGroup, DefaultsFollowTheXdgBaseDirectories) {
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
    // The name is printed because a failure inside the loop would otherwise not tell which row it
    // was.
    EXPECT_EQ(resolve_directory(name), path) << name;
  }
}

// An absolute variable replaces the default of its own base and leaves the others alone. The
// ignored cache value leads back to `$HOME/.cache`, not to an error.
TEST_F(PathGroup, XdgVariablesWinWhenAbsolute) {
  // The trailing slash must not double in the result: `/cfg/` and the identifier give
  // `/cfg/dev.corvane.app`.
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

// The file is looked up in the config base, so once XDG_CONFIG_HOME is `/cfg` it is read from
// there and not from `$HOME/.config`.
TEST_F(PathGroup, UserFoldersComeFromUserDirs) {
  env.variables["XDG_CONFIG_HOME"] = "/cfg";
  // Each line tries one rule of the parser: a comment is skipped, leading blanks are allowed, an
  // escaped quote becomes a plain one, a trailing slash is cut, and a key must match as a whole.
  // After C++ unescaping the download line holds `My \"Files\"`, which is read as `My "Files"`.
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
  // A bare `$HOME` is a valid value and gives the home folder itself.
  EXPECT_EQ(resolve_directory("video"), "/home/ann");
  // The key `XDG_PICTURES_DIR_OLD` only begins like the right one, so the pictures folder counts
  // as unset. There is no guess at a default for it, and the error names the key a user would have
  // to add.
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "picture"}})),
            "plugin:path|resolve_directory: this system sets no pictures folder "
            "(XDG_PICTURES_DIR in user-dirs.dirs)");
}

// The extra path is joined and then normalized: `db/..` cancels out, which leaves `store.json`
// directly in the app's data folder.
TEST_F(PathGroup, ResolveDirectoryJoinsAPathBelowTheBase) {
  EXPECT_EQ(value_of(call(*group, "resolve_directory",
                          json{{"directory", "appData"}, {"path", "db/../store.json"}})),
            "/home/ann/.local/share/dev.corvane.app/store.json");
}

// Directory names are case-sensitive, so `AppData` is not `appData`. A known name whose fact is
// absent from the environment is an error too, never an empty path.
TEST_F(PathGroup, UnknownDirectoriesAndMissingFactsAreErrors) {
  auto unknown = error_of(call(*group, "resolve_directory", json{{"directory", "AppData"}}));
  // Only the start of the list of names is compared, so a new name that sorts after `appCache`
  // does not break the test.
  EXPECT_TRUE(unknown.starts_with(
      "plugin:path|resolve_directory: unknown directory \"AppData\"; one of appCache, "))
      << unknown;
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "runtime"}})),
            "plugin:path|resolve_directory: the runtime directory is unknown: XDG_RUNTIME_DIR "
            "is not set");
  // XDG_DATA_HOME is not set either, so without HOME nothing is left to build the data folder
  // from.
  env.variables.erase("HOME");
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "appData"}}).ok);
  // The resource folder is derived from the program's own path and does not depend on HOME.
  env.program.reset();
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "resource"}}).ok);
}

// These commands compute on the text of the path; none of the names used here has to exist. Only
// `resolve` asks the environment for something, the current directory.
TEST_F(PathGroup, PathCommandsWorkOnTheTextInPosixSyntax) {
  // Joined from the left onto the current directory, this is `/work/a/../b`, and `a/..` cancels to
  // give `/work/b`.
  EXPECT_EQ(value_of(call(*group, "resolve", json{{"paths", {"a", "../b"}}})), "/work/b");
  // The empty segment and the `.` go, and `c/..` cancels; the result stays relative, since
  // normalizing does not consult the current directory.
  EXPECT_EQ(value_of(call(*group, "normalize", json{{"path", "a//b/./c/.."}})), "a/b");
  EXPECT_EQ(value_of(call(*group, "join", json{{"paths", {"/a", "b", "c.txt"}}})), "/a/b/c.txt");
  EXPECT_EQ(value_of(call(*group, "dirname", json{{"path", "/a/b/c.txt"}})), "/a/b");
  EXPECT_EQ(value_of(call(*group, "extname", json{{"path", "/a/b/c.txt"}})), ".txt");
  EXPECT_EQ(value_of(call(*group, "basename", json{{"path", "/a/b/c.txt"}})), "c.txt");
  // The extension is removed only when the caller passes it; the line above keeps `.txt`.
  EXPECT_EQ(value_of(call(*group, "basename", json{{"path", "/a/b/c.txt"}, {"ext", ".txt"}})), "c");
  EXPECT_EQ(value_of(call(*group, "is_absolute", json{{"path", "/a"}})), true);
  // A relative path cannot be resolved without a current directory, so the command fails rather
  // than return `a` unchanged.
  env.cwd.reset();
  EXPECT_EQ(error_of(call(*group, "resolve", json{{"paths", {"a"}}})),
            "plugin:path|resolve: the current directory is unknown");
}

// A null argument counts as missing, the same as an absent one. An optional argument such as `ext`
// may be left out, but once given it must have the right type; `false` is not read as absent. One
// wrong element spoils a whole array.
TEST_F(PathGroup, ArgumentErrorsNameTheCommandAndTheArgument) {
  struct Bad {
    const char* command;
    json args;
    const char* error;
  };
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
    // The arguments are printed as well, since several rows share a command.
    EXPECT_EQ(error_of(call(*group, command, args)), error) << command << " " << args;
  }
}

}  // namespace

namespace {

using keel::system::KnownFolder;

// The same group on Windows: the folders come from the user's Known Folders.
class WindowsPathGroup : public ::testing::Test {
 protected:
  // These facts stand in for what Windows would report; no variable but TEMP is set, so a folder
  // found below must come from the Known Folders, the program path or the current directory.
  WindowsPathGroup() {
    // Two entries are shaped on purpose: local app data ends in a backslash, which results must
    // not keep or double, and documents lies on another drive, so a path derived from the profile
    // would be wrong.
    env.known_folders = {
        {KnownFolder::profile, "C:\\Users\\ann"},
        {KnownFolder::roaming_app_data, "C:\\Users\\ann\\AppData\\Roaming"},
        {KnownFolder::local_app_data, "C:\\Users\\ann\\AppData\\Local\\"},
        {KnownFolder::desktop, "C:\\Users\\ann\\Desktop"},
        {KnownFolder::documents, "D:\\Documents"},
        {KnownFolder::downloads, "C:\\Users\\ann\\Downloads"},
        {KnownFolder::music, "C:\\Users\\ann\\Music"},
        {KnownFolder::pictures, "C:\\Users\\ann\\Pictures"},
        {KnownFolder::videos, "C:\\Users\\ann\\Videos"},
        {KnownFolder::templates, "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
        {KnownFolder::public_folder, "C:\\Users\\Public"},
        {KnownFolder::fonts, "C:\\Windows\\Fonts"},
    };
    env.variables["TEMP"] = "C:\\Users\\ann\\AppData\\Local\\Temp";
    env.program = "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane\\corvane.exe";
    env.cwd = "C:\\Users\\ann";
  }

  json resolve_directory(std::string_view name) {
    return value_of(call(*group, "resolve_directory", json{{"directory", name}}));
  }

  FakeEnvironment env;
  // The style is passed in explicitly, so Windows syntax applies whatever system runs the test.
  std::unique_ptr<keel::Plugin> group = keel::groups::make_path_group(
      env, "dev.corvane.app", keel::places::paths::PathStyle::windows);
};

// `config` and `data` share the roaming folder, `localData` and `cache` the local one. The app's
// cache and logs therefore get subfolders of their own; without them `appCache` would be the same
// folder as `appLocalData`.
TEST_F(WindowsPathGroup, FoldersAreTheKnownFoldersAndTheAppsOwnBelowThem) {
  for (auto [name, path] : std::initializer_list<std::pair<const char*, const char*>>{
           {"home", "C:\\Users\\ann"},
           {"config", "C:\\Users\\ann\\AppData\\Roaming"},
           {"data", "C:\\Users\\ann\\AppData\\Roaming"},
           {"localData", "C:\\Users\\ann\\AppData\\Local"},
           {"cache", "C:\\Users\\ann\\AppData\\Local"},
           {"appConfig", "C:\\Users\\ann\\AppData\\Roaming\\dev.corvane.app"},
           {"appData", "C:\\Users\\ann\\AppData\\Roaming\\dev.corvane.app"},
           {"appLocalData", "C:\\Users\\ann\\AppData\\Local\\dev.corvane.app"},
           {"appCache", "C:\\Users\\ann\\AppData\\Local\\dev.corvane.app\\cache"},
           {"appLog", "C:\\Users\\ann\\AppData\\Local\\dev.corvane.app\\logs"},
           {"desktop", "C:\\Users\\ann\\Desktop"},
           {"document", "D:\\Documents"},
           {"download", "C:\\Users\\ann\\Downloads"},
           {"audio", "C:\\Users\\ann\\Music"},
           {"picture", "C:\\Users\\ann\\Pictures"},
           {"video", "C:\\Users\\ann\\Videos"},
           {"template", "C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
           {"public", "C:\\Users\\Public"},
           {"font", "C:\\Windows\\Fonts"},
           {"temp", "C:\\Users\\ann\\AppData\\Local\\Temp"},
           {"resource", "C:\\Users\\ann\\AppData\\Local\\Programs\\Corvane"},
       }) {
    EXPECT_EQ(resolve_directory(name), path) << name;
  }
  // A path given with forward slashes is accepted, and the result comes back with backslashes
  // only.
  EXPECT_EQ(value_of(call(*group, "resolve_directory",
                          json{{"directory", "appData"}, {"path", "db/../store.json"}})),
            "C:\\Users\\ann\\AppData\\Roaming\\dev.corvane.app\\store.json");
  // `C:\Users\ann\a\..\b` with `a\..` cancelled.
  EXPECT_EQ(value_of(call(*group, "resolve", json{{"paths", {"a", "..\\b"}}})),
            "C:\\Users\\ann\\b");
}

// Two kinds of failure are kept apart: a folder the platform has no notion of is "not supported",
// while one it does have but gives no usable answer for is an error about this user or system.
TEST_F(WindowsPathGroup, WhatWindowsLacksOrDoesNotSayIsAnError) {
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "runtime"}})),
            "plugin:path|resolve_directory: not supported on this platform: a runtime folder");
  EXPECT_TRUE(error_of(call(*group, "resolve_directory", json{{"directory", "executable"}}))
                  .starts_with("plugin:path|resolve_directory: not supported on this platform"));
  // A missing Known Folder is not replaced by a guess such as `Downloads` below the profile.
  env.known_folders.erase(KnownFolder::downloads);
  EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "download"}})),
            "plugin:path|resolve_directory: Windows names no Downloads folder for this user");
  // A folder that is not fully qualified is no answer.
  env.known_folders[KnownFolder::music] = "Music";
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "audio"}}).ok);
  // The assignment replaces the whole map, so TEMP is gone. `\tmp` has no drive and is not fully
  // qualified, so TMP is passed over and USERPROFILE is the next answer.
  env.variables = {{"TMP", "\\tmp"}, {"USERPROFILE", "C:\\Users\\ann"}};
  EXPECT_EQ(resolve_directory("temp"), "C:\\Users\\ann");
  // The profile is still among the Known Folders, but the temporary folder is looked up in
  // variables alone, so it is now unknown.
  env.variables.clear();
  EXPECT_FALSE(call(*group, "resolve_directory", json{{"directory", "temp"}}).ok);
}

// The app's own folders are an error that says why; the platform's folders are still found.
TEST(PathGroupIdentifier, AnIdentifierThatCannotNameAFolderIsAnError) {
  using keel::places::paths::PathStyle;
  struct Case {
    PathStyle style;
    const char* identifier;
  };
  // One environment holds the facts for both styles; the style of the group decides which are
  // read.
  FakeEnvironment env;
  env.variables["HOME"] = "/home/ann";
  env.known_folders[KnownFolder::roaming_app_data] = "C:\\Users\\ann\\AppData\\Roaming";
  // The rows are names that would leave the base folder or not name one below it: empty, dot names
  // and separators. Windows adds the forward slash as a separator, a drive prefix, the device name
  // `con` in lower case, and a trailing dot, which Windows strips from names.
  for (auto [style, identifier] : std::initializer_list<Case>{
           {PathStyle::posix, ""},
           {PathStyle::posix, "."},
           {PathStyle::posix, ".."},
           {PathStyle::posix, "a/b"},
           {PathStyle::windows, ""},
           {PathStyle::windows, ".."},
           {PathStyle::windows, "a\\b"},
           {PathStyle::windows, "a/b"},
           {PathStyle::windows, "C:x"},
           {PathStyle::windows, "con"},
           {PathStyle::windows, "trailing."},
       }) {
    SCOPED_TRACE(std::string(identifier) + (style == PathStyle::posix ? " (POSIX)" : " (Windows)"));
    // The group is made even with a bad identifier; the complaint comes with the command that
    // needs the name.
    auto group = keel::groups::make_path_group(env, identifier, style);
    EXPECT_EQ(error_of(call(*group, "resolve_directory", json{{"directory", "appData"}})),
              "plugin:path|resolve_directory: the identifier \"" + std::string(identifier) +
                  "\" cannot name a folder");
    // `data` uses no identifier, so it has to keep working in the same group.
    EXPECT_EQ(
        value_of(call(*group, "resolve_directory", json{{"directory", "data"}})),
        style == PathStyle::posix ? "/home/ann/.local/share" : "C:\\Users\\ann\\AppData\\Roaming");
  }
}

}  // namespace
