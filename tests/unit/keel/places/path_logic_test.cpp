#include <gtest/gtest.h>

#include "places/paths.hpp"

namespace {

namespace paths = keel::places::paths;

struct Case {
  std::string_view in;
  std::string_view out;
};

TEST(PathLogic, Normalize) {
  for (auto [in, out] : std::initializer_list<Case>{
           {"", "."},
           {".", "."},
           {"./", "./"},
           {"/", "/"},
           {"//a//b//", "/a/b/"},
           {"/a/./b/../c", "/a/c"},
           {"/../..", "/"},
           {"a/../..", ".."},
           {"../a/../../b", "../../b"},
           {"a/b/../../", "./"},
           {"a/.../b", "a/.../b"},
       }) {
    EXPECT_EQ(paths::normalize(in), out) << in;
  }
}

TEST(PathLogic, JoinSkipsEmptyPartsAndNormalises) {
  using V = std::vector<std::string>;
  EXPECT_EQ(paths::join(V{}), ".");
  EXPECT_EQ(paths::join(V{"", ""}), ".");
  EXPECT_EQ(paths::join(V{"/a", "", "b/", "../c"}), "/a/c");
  // A later absolute part is a part like any other.
  EXPECT_EQ(paths::join(V{"a", "/b"}), "a/b");
  EXPECT_EQ(paths::join(V{"a/", "b/"}), "a/b/");
}

TEST(PathLogic, ResolveFoldsFromTheRightOntoTheCurrentDirectory) {
  using V = std::vector<std::string>;
  EXPECT_EQ(paths::resolve(V{}, "/home/u"), "/home/u");
  EXPECT_EQ(paths::resolve(V{"a", "b/"}, "/home/u"), "/home/u/a/b");
  EXPECT_EQ(paths::resolve(V{"/x", "/y", "z"}, "/home/u"), "/y/z");
  EXPECT_EQ(paths::resolve(V{"../../../.."}, "/home/u"), "/");
  EXPECT_EQ(paths::resolve(V{"", "."}, "/home/u/"), "/home/u");
}

TEST(PathLogic, DirnameBasenameExtname) {
  struct Parts {
    std::string_view path, dirname, basename, extname;
  };
  for (auto [path, dir, base, ext] : std::initializer_list<Parts>{
           {"/a/b/file.txt", "/a/b", "file.txt", ".txt"},
           {"/a/b/", "/a", "b", ""},
           {"a//b.tar.gz", "a", "b.tar.gz", ".gz"},
           {"file", ".", "file", ""},
           {"/file.", "/", "file.", "."},
           {"/", "/", "", ""},
           {"", ".", "", ""},
           {"//a", "/", "a", ""},
           {"/a/.profile", "/a", ".profile", ""},
           {"/a/..", "/a", "..", ""},
           {"..x", ".", "..x", ".x"},
       }) {
    EXPECT_EQ(paths::dirname(path), dir) << path;
    EXPECT_EQ(paths::basename(path), base) << path;
    EXPECT_EQ(paths::extname(path), ext) << path;
  }
}

TEST(PathLogic, BasenameDropsASuffixUnlessItIsTheWholeName) {
  EXPECT_EQ(paths::basename("/a/notes.md", ".md"), "notes");
  EXPECT_EQ(paths::basename("/a/notes.md/", "md"), "notes.");
  EXPECT_EQ(paths::basename("/a/.md", ".md"), ".md");
  EXPECT_EQ(paths::basename("/a/notes.md", ".txt"), "notes.md");
}

TEST(PathLogic, IsAbsolute) {
  EXPECT_TRUE(paths::is_absolute("/"));
  EXPECT_TRUE(paths::is_absolute("/a/.."));
  EXPECT_FALSE(paths::is_absolute(""));
  EXPECT_FALSE(paths::is_absolute("./a"));
  EXPECT_FALSE(paths::is_absolute("~/a"));
}

}  // namespace
