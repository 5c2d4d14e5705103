/*
 * Runs the path functions over tables of inputs and exact results. The style is an argument, so
 * Windows rules can be tested on any host, and calls that leave it out expect POSIX results.
 * resolve takes the current directory as a string, so nothing depends on where the tests run. The
 * cases go from normalising, joining and resolving to splitting a path and telling absolute from
 * relative ones.
 */
#include <gtest/gtest.h>

#include "places/paths.hpp"

namespace {

namespace paths = keel::places::paths;

// "." and ".." parts folded, separators doubled or of the other kind made one; a trailing
// separator kept.
TEST(PathLogic, NormalizeFoldsDotPartsAndRepeatedSeparatorsInEachStyle) {
  constexpr auto posix = paths::PathStyle::posix, windows = paths::PathStyle::windows;
  struct Case {
    paths::PathStyle style;
    std::string_view in, out;
  };
  // A relative path keeps each ".." that has nothing left to fold: in "../a/../../b" the first
  // ".." after a cancels it and the next one stays, giving "../../b". From a root, surplus ".." is
  // dropped. On Windows a drive root or a share is such a root, but "C:a" is relative to its
  // drive, so "C:a\..\.." becomes "C:..". "\\server" without a share is just a rooted path and
  // loses one separator.
  for (auto [style, in, out] : std::initializer_list<Case>{
           {posix, "", "."},
           {posix, ".", "."},
           {posix, "./", "./"},
           {posix, "/", "/"},
           {posix, "//a//b//", "/a/b/"},
           {posix, "/a/./b/../c", "/a/c"},
           {posix, "/../..", "/"},
           {posix, "a/../..", ".."},
           {posix, "../a/../../b", "../../b"},
           {posix, "a/b/../../", "./"},
           {posix, "a/.../b", "a/.../b"},
           {windows, "", "."},
           {windows, "C:", "C:."},
           {windows, "c:/", "c:\\"},
           {windows, "C:\\a\\..\\..\\b", "C:\\b"},
           {windows, "C:/a//b/./c/", "C:\\a\\b\\c\\"},
           {windows, "C:a\\..\\..", "C:.."},
           {windows, "\\a\\..\\..", "\\"},
           {windows, "/a/b", "\\a\\b"},
           {windows, "\\\\server\\share", "\\\\server\\share\\"},
           {windows, "//server/share/a/../../..", "\\\\server\\share\\"},
           {windows, "\\\\server", "\\server"},
           {windows, "\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\b"},
           {windows, "a\\..\\", ".\\"},
           {windows, "..\\a", "..\\a"},
       }) {
    EXPECT_EQ(paths::normalize(in, style), out) << in;
  }
}

TEST(PathLogic, JoinSkipsEmptyPartsAndNormalises) {
  using V = std::vector<std::string>;
  // No parts, or only empty ones, give "." as normalising an empty path does.
  EXPECT_EQ(paths::join(V{}), ".");
  EXPECT_EQ(paths::join(V{"", ""}), ".");
  // Joined as "/a/b/../c", which folds to "/a/c".
  EXPECT_EQ(paths::join(V{"/a", "", "b/", "../c"}), "/a/c");
  // A later absolute part is a part like any other.
  EXPECT_EQ(paths::join(V{"a", "/b"}), "a/b");
  EXPECT_EQ(paths::join(V{"a/", "b/"}), "a/b/");
}

TEST(PathLogic, ResolveFoldsFromTheRightOntoTheCurrentDirectory) {
  using V = std::vector<std::string>;
  EXPECT_EQ(paths::resolve(V{}, "/home/u"), "/home/u");
  // Unlike join and normalize, resolve drops a trailing separator.
  EXPECT_EQ(paths::resolve(V{"a", "b/"}, "/home/u"), "/home/u/a/b");
  // The last absolute part wins: "/y" is the base for "z", and "/x" has no effect.
  EXPECT_EQ(paths::resolve(V{"/x", "/y", "z"}, "/home/u"), "/y/z");
  EXPECT_EQ(paths::resolve(V{"../../../.."}, "/home/u"), "/");
  EXPECT_EQ(paths::resolve(V{"", "."}, "/home/u/"), "/home/u");
}

TEST(PathLogic, APathSplitsIntoFolderNameAndExtensionInEachStyle) {
  constexpr auto posix = paths::PathStyle::posix, windows = paths::PathStyle::windows;
  struct Parts {
    paths::PathStyle style;
    std::string_view path, dirname, basename, extname;
  };
  // Splitting does not normalise: "/a/.." has the name "..", and "C:/a/b/" keeps its slashes in
  // the folder. The extension starts at the last dot, so "b.tar.gz" gives ".gz", but a name whose
  // only dot comes first, as in ".profile", has none. In POSIX style a backslash is an ordinary
  // character, so "C:\a\b.txt" is one name. A bare share is its own folder and still has a name.
  for (auto [style, path, dir, base, ext] : std::initializer_list<Parts>{
           {posix, "/a/b/file.txt", "/a/b", "file.txt", ".txt"},
           {posix, "/a/b/", "/a", "b", ""},
           {posix, "a//b.tar.gz", "a", "b.tar.gz", ".gz"},
           {posix, "file", ".", "file", ""},
           {posix, "/file.", "/", "file.", "."},
           {posix, "/", "/", "", ""},
           {posix, "", ".", "", ""},
           {posix, "//a", "/", "a", ""},
           {posix, "/a/.profile", "/a", ".profile", ""},
           {posix, "/a/..", "/a", "..", ""},
           {posix, "..x", ".", "..x", ".x"},
           {posix, "C:\\a\\b.txt", ".", "C:\\a\\b.txt", ".txt"},
           {windows, "C:\\a\\b\\file.txt", "C:\\a\\b", "file.txt", ".txt"},
           {windows, "C:/a/b/", "C:/a", "b", ""},
           {windows, "C:\\", "C:\\", "", ""},
           {windows, "C:\\a", "C:\\", "a", ""},
           {windows, "C:a.txt", "C:", "a.txt", ".txt"},
           {windows, "C:", "C:", "", ""},
           {windows, "\\\\server\\share", "\\\\server\\share", "share", ""},
           {windows, "\\\\server\\share\\a.b", "\\\\server\\share\\", "a.b", ".b"},
           {windows, "\\a", "\\", "a", ""},
           {windows, "a\\\\b.tar.gz", "a", "b.tar.gz", ".gz"},
           {windows, "file", ".", "file", ""},
       }) {
    EXPECT_EQ(paths::dirname(path, style), dir) << path;
    EXPECT_EQ(paths::basename(path, {}, style), base) << path;
    EXPECT_EQ(paths::extname(path, style), ext) << path;
  }
  EXPECT_EQ(paths::basename("C:\\a\\notes.md", ".md", windows), "notes");
}

TEST(PathLogic, BasenameDropsASuffixUnlessItIsTheWholeName) {
  EXPECT_EQ(paths::basename("/a/notes.md", ".md"), "notes");
  // The trailing separator goes first, then the suffix, which need not begin with a dot:
  // "notes.md" without "md" leaves "notes.".
  EXPECT_EQ(paths::basename("/a/notes.md/", "md"), "notes.");
  EXPECT_EQ(paths::basename("/a/.md", ".md"), ".md");
  EXPECT_EQ(paths::basename("/a/notes.md", ".txt"), "notes.md");
}

TEST(PathLogic, APosixPathIsAbsoluteOnlyFromTheRoot) {
  EXPECT_TRUE(paths::is_absolute("/"));
  EXPECT_TRUE(paths::is_absolute("/a/.."));
  EXPECT_FALSE(paths::is_absolute(""));
  EXPECT_FALSE(paths::is_absolute("./a"));
  // "~" is not expanded; it is a name like any other.
  EXPECT_FALSE(paths::is_absolute("~/a"));
}

namespace windows {

constexpr auto kWindows = paths::PathStyle::windows;

TEST(WindowsPathLogic, JoinNamesAShareOnlyFromItsFirstPart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(paths::join(V{"C:\\Users", "ann", "..\\bob/x.txt"}, kWindows), "C:\\Users\\bob\\x.txt");
  // The separator put between the parts makes the result rooted: "C:\a", not the drive-relative
  // "C:a".
  EXPECT_EQ(paths::join(V{"C:", "a"}, kWindows), "C:\\a");
  // The first part opens with two separators, so it and the next part together name a share.
  EXPECT_EQ(paths::join(V{"\\\\server", "share", "a"}, kWindows), "\\\\server\\share\\a");
  // Here the two leading separators come from different parts, so they fold into one and no share
  // is named.
  EXPECT_EQ(paths::join(V{"\\", "\\server", "share"}, kWindows), "\\server\\share");
  EXPECT_EQ(paths::join(V{"", ""}, kWindows), ".");
}

TEST(WindowsPathLogic, ResolveKeepsToOneDrive) {
  using V = std::vector<std::string>;
  // The only current directory known is on C:, so a relative path on another drive starts at that
  // drive's root.
  const char* cwd = "C:\\Users\\ann";
  // The last part that names a drive decides which one is used, and parts on other drives are
  // passed over. In "D:\data", "E:\", "D:y" the drive is D:, "E:\" is skipped and "D:\data"
  // supplies the root, giving "D:\data\y". A rooted part without a drive, as "\x", takes the drive
  // of the current directory.
  for (auto [parts, out] : std::initializer_list<std::pair<V, const char*>>{
           {V{}, "C:\\Users\\ann"},
           {V{"a", "b\\"}, "C:\\Users\\ann\\a\\b"},
           {V{"\\x", "y"}, "C:\\x\\y"},
           {V{"D:\\data", "..\\..\\.."}, "D:\\"},
           {V{"D:\\data", "C:x"}, "C:\\Users\\ann\\x"},
           {V{"D:x"}, "D:\\x"},
           {V{"D:\\data", "E:\\", "D:y"}, "D:\\data\\y"},
           {V{"\\\\server\\share\\a", "..\\..\\b"}, "\\\\server\\share\\b"},
           {V{"c:/A/b"}, "c:\\A\\b"},
       }) {
    EXPECT_EQ(paths::resolve(parts, cwd, kWindows), out) << testing::PrintToString(parts);
  }
}

// Absolute: from a root, of the current drive or another; fully qualified: from a drive's root
// or a share, so that the current directory does not change where it leads.
TEST(WindowsPathLogic, OnlyADriveRootOrAShareMakesAPathFullyQualified) {
  struct Kind {
    std::string_view path;
    bool absolute, qualified;
  };
  // "\a" is absolute but not qualified, since its drive comes from the current directory. "C:a" is
  // neither. "\\server" lacks a share, so it counts as merely rooted.
  for (auto [path, absolute, qualified] : std::initializer_list<Kind>{
           {"C:\\a", true, true},
           {"c:/", true, true},
           {"C:", false, false},
           {"C:a", false, false},
           {"\\a", true, false},
           {"/a", true, false},
           {"\\\\server\\share", true, true},
           {"\\\\server", true, false},
           {"a\\b", false, false},
           {"", false, false},
       }) {
    EXPECT_EQ(paths::is_absolute(path, kWindows), absolute) << path;
    EXPECT_EQ(paths::is_fully_qualified(path, kWindows), qualified) << path;
  }
  // In POSIX style the same text is a relative name.
  EXPECT_FALSE(paths::is_absolute("C:\\a", paths::PathStyle::posix));
}

}  // namespace windows

}  // namespace
