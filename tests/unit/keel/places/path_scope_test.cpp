/*
 * Checks admitted_path, which takes a path and the scopes granted and returns either the native
 * path to open or an error. scope() builds a scope from allow and deny patterns, and expect() runs
 * paths against scopes and compares the outcome. A path is judged in its normalised form, a deny
 * match overrides an allow match, and the path returned is that normalised form, not the text
 * passed in. The style is an argument, so the Windows cases run on any host.
 */
#include "places/path_scope.hpp"

#include <gtest/gtest.h>

namespace {

using keel::places::paths::PathStyle;

// Wraps each pattern in an entry under the key "path". Inside, the local variable hides the
// function's own name.
keel::GrantScope scope(std::vector<std::string> allow, std::vector<std::string> deny = {}) {
  keel::GrantScope scope;
  for (auto& pattern : allow)
    scope.allow.push_back({{"path", pattern}});
  for (auto& pattern : deny)
    scope.deny.push_back({{"path", pattern}});
  return scope;
}

struct Case {
  std::string_view path;
  // What is opened when the scope admits it; nothing when it refuses.
  const char* opened;
};

// Has to return void, because ASSERT_NE leaves the function by a plain return. A failed assertion
// therefore skips the remaining cases of this call, but not those of later calls.
void expect(const std::vector<keel::GrantScope>& scopes, PathStyle style, bool long_names,
            std::initializer_list<Case> cases) {
  for (auto [path, opened] : cases) {
    auto admitted = keel::places::admitted_path(path, scopes, style, long_names);
    if (opened) {
      auto* native = std::get_if<std::string>(&admitted);
      // The streamed text is evaluated only when the assertion fails, and then the variant holds
      // the Error that std::get asks for.
      ASSERT_NE(native, nullptr) << path << ": " << std::get<keel::Error>(admitted).description;
      EXPECT_EQ(*native, opened) << path;
    } else {
      auto* refused = std::get_if<keel::Error>(&admitted);
      ASSERT_NE(refused, nullptr) << path << " was admitted as " << std::get<std::string>(admitted);
      // The message must quote the path as the caller wrote it, not its normalised form.
      EXPECT_TRUE(refused->description.starts_with("Not allowed to open path " + std::string(path)))
          << refused->description;
    }
  }
}

// The documents folder is allowed, its secrets folder denied; every other spelling of a path
// must land on the same side.
TEST(PathScope, EverySpellingOfAPathIsJudgedAlikeInEachStyle) {
  using namespace std::string_view_literals;
  const std::vector posix_scopes{
      scope({"/home/ann/Documents/*"}, {"/home/ann/Documents/secret/*"})};
  const std::vector windows_scopes{
      scope({"C:\\Users\\ann\\Documents\\*"},
            {"C:/Users/ann/Documents/Secret", "C:/Users/ann/Documents/Secret/*"})};
  struct Styled {
    PathStyle style;
    // The row with an embedded NUL needs its sv suffix. A plain literal would end at the NUL and
    // be tested as "/home/ann/Documents/a", which the scope admits.
    std::string_view path;
    // On Windows this keeps the letter case of the path given, though matching ignores case. The
    // drive letter is made upper case, slashes become backslashes and a leading "\\?\" is removed:
    // "//?/c:/Users" begins "C:\Users". In POSIX style case counts, and a backslash stays part of
    // the name.
    const char* opened;
  };
  // ".." is folded before matching: "Documents/../.ssh/id_rsa" becomes "/home/ann/.ssh/id_rsa",
  // outside the allowed folder, and "x/../secret/key" lands in the denied one. Windows itself
  // drops a trailing dot or space from a name, so "Secret." and "Secret " could reach the same
  // folder as "Secret" and are refused.
  for (auto [style, path, opened] : std::initializer_list<Styled>{
           {PathStyle::posix, "/home/ann/Documents/a.txt", "/home/ann/Documents/a.txt"},
           {PathStyle::posix, "/home/ann//Documents/./b/../a.txt", "/home/ann/Documents/a.txt"},
           {PathStyle::posix, "/home/ann/Documents/../.ssh/id_rsa", nullptr},
           {PathStyle::posix, "/home/ann/Documents/x/../secret/key", nullptr},
           {PathStyle::posix, "/home/ann/Documents/secret//key", nullptr},
           {PathStyle::posix, "/home/ann/documents/a.txt", nullptr},
           {PathStyle::posix, "home/ann/Documents/a.txt", nullptr},
           {PathStyle::posix, "/home/ann/Documents/a\\..\\..\\x",
            "/home/ann/Documents/a\\..\\..\\x"},
           {PathStyle::posix, "/home/ann/Documents/a\0/../../../etc"sv, nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\a.txt",
            "C:\\Users\\ann\\Documents\\a.txt"},
           {PathStyle::windows, "c:/users/ANN/documents/a.txt", "C:\\users\\ANN\\documents\\a.txt"},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\\\sub\\.\\b.txt",
            "C:\\Users\\ann\\Documents\\sub\\b.txt"},
           {PathStyle::windows, "\\\\?\\C:\\Users\\ann\\Documents\\a.txt",
            "C:\\Users\\ann\\Documents\\a.txt"},
           {PathStyle::windows, "//?/c:/Users/ann/Documents/a.txt",
            "C:\\Users\\ann\\Documents\\a.txt"},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\x\\..\\a.txt",
            "C:\\Users\\ann\\Documents\\a.txt"},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\Δέλτα.txt",
            "C:\\Users\\ann\\Documents\\Δέλτα.txt"},
           // Out of the allowed folder.
           {PathStyle::windows, "C:\\Users\\ann\\Documents", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\..\\..\\bob\\a.txt", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\..\\Documents.evil\\a.txt", nullptr},
           {PathStyle::windows, "D:\\Users\\ann\\Documents\\a.txt", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Docs\\a.txt", nullptr},
           // Into the denied one, however written.
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\Secret\\key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\secret\\key.pem", nullptr},
           {PathStyle::windows, "C:/Users/ann/Documents/SECRET/key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\.\\Secret\\key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\x\\..\\Secret", nullptr},
           {PathStyle::windows, "\\\\?\\C:\\Users\\ann\\Documents\\Secret\\key.pem", nullptr},
           {PathStyle::windows, "\\\\?\\UNC\\localhost\\C$\\Users\\ann\\Documents\\a.txt", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\Secret.\\key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\Secret \\key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\SECRET~1\\key.pem", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\DOCUME~1\\a.txt", nullptr},
           // Paths that name something else than they read, or depend on where one is.
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\Secret::$INDEX_ALLOCATION\\key.pem",
            nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\a.txt:stream", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\NUL", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\com1.txt", nullptr},
           {PathStyle::windows, "\\\\.\\C:\\Users\\ann\\Documents\\a.txt", nullptr},
           {PathStyle::windows, "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a.txt", nullptr},
           {PathStyle::windows, "C:Users\\ann\\Documents\\a.txt", nullptr},
           {PathStyle::windows, "\\Users\\ann\\Documents\\a.txt", nullptr},
           {PathStyle::windows, "Documents\\a.txt", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\a*.txt", nullptr},
           {PathStyle::windows, "C:\\Users\\ann\\Documents\\a\x01.txt", nullptr},
           {PathStyle::windows, "", nullptr},
       }) {
    // long_names is false, so a part such as "SECRET~1" is refused: it may be the short name of a
    // folder that the patterns spell in full.
    expect(style == PathStyle::posix ? posix_scopes : windows_scopes, style, false,
           {{path, opened}});
  }
}

// Once the system has given every part its long name, a "~" is a plain character.
TEST(WindowsPathScope, LongNamesFromTheSystemAreTakenAsTheyAre) {
  const std::vector scopes{scope({"C:/Data/*"})};
  // With long names given, "DATA~1" is compared as it stands. It is not "Data", so the allow
  // pattern does not match it.
  expect(scopes, PathStyle::windows, true,
         {{"C:\\Data\\report~1.txt", "C:\\Data\\report~1.txt"}, {"C:\\DATA~1\\x", nullptr}});
  // The same path as above, now refused, because its "~1" could stand for another name.
  expect(scopes, PathStyle::windows, false, {{"C:\\Data\\report~1.txt", nullptr}});
}

TEST(WindowsPathScope, SharesAreJudgedByServerAndShare) {
  const std::vector scopes{scope({"\\\\files\\team\\*"})};
  // Server and share are matched without regard to case but returned as typed. "\\?\UNC\files" is
  // another spelling of "\\files". A server without a share is refused, and so is ".." in the
  // server's place.
  expect(scopes, PathStyle::windows, false,
         {
             {"\\\\files\\team\\plan.txt", "\\\\files\\team\\plan.txt"},
             {"//FILES/Team/a/../plan.txt", "\\\\FILES\\Team\\plan.txt"},
             {"\\\\?\\UNC\\files\\team\\plan.txt", "\\\\files\\team\\plan.txt"},
             // ".." stops at the share, as it does at a drive.
             {"\\\\files\\team\\..\\other\\plan.txt", "\\\\files\\team\\other\\plan.txt"},
             {"\\\\files\\other\\plan.txt", nullptr},
             {"\\\\files", nullptr},
             {"\\\\..\\team\\plan.txt", nullptr},
         });
}

TEST(PathScope, WithoutAnAllowValueNothingPasses) {
  // No scopes at all admit nothing.
  expect({}, PathStyle::windows, true, {{"C:\\a", nullptr}});
  // A scope that only denies grants nothing, not even paths its patterns leave alone.
  expect({scope({}, {"C:/*"})}, PathStyle::windows, true, {{"C:\\a", nullptr}});
  expect({scope({"/*"}, {"/["})}, PathStyle::posix, false, {{"/a", nullptr}});
}

}  // namespace
