/*
 * Checks which strings count as the name of one Windows entry, and how names are upper-cased for
 * comparison. Both functions work on plain strings, so no file is touched.
 */
#include "places/windows_names.hpp"

#include <gtest/gtest.h>

namespace {

using keel::places::names_one_windows_entry;

TEST(WindowsNames, RefuseNamesThatAreNoSingleEntry) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the byte after the NUL; as a plain literal, "a\0b" would arrive here as
  // just "a".
  for (std::string_view name : std::initializer_list<std::string_view>{
           "",         ".",         "..",     "a\\b", "a/b",    "..\\evil",  "C:evil",
           "a*",       "a?",        "a|b",    "a<b",  "a\"b",   "trailing.", "trailing ",
           "CON",      "con.app",   "Nul",    "COM1", "lpt9.x", "a\0b"sv,    "tab\there",
           "NUL .txt", "COM\u00B9", "conin$", "..."}) {
    EXPECT_FALSE(names_one_windows_entry(name)) << name;
  }
  // CONSOLE, COM10 and NULL only begin with a device name.
  for (std::string_view name : {"CONSOLE", "COM10", "a.b.c", "Corvane Desktop", "NULL", ".git"}) {
    EXPECT_TRUE(names_one_windows_entry(name)) << name;
  }
}

TEST(WindowsNames, UpperCaseAsWindowsComparesNames) {
  EXPECT_EQ(keel::places::windows_upper_case("c:/users/ann/x.txt"), "C:/USERS/ANN/X.TXT");
  // ÿ leaves Latin-1 for Ÿ, while ſ stays although Unicode's own mapping makes it S.
  EXPECT_EQ(keel::places::windows_upper_case("éÿœſ"), "ÉŸŒſ");
  EXPECT_EQ(keel::places::windows_upper_case("δέλτας"), "ΔΈΛΤΑΣ");
  EXPECT_EQ(keel::places::windows_upper_case("привет ёж"), "ПРИВЕТ ЁЖ");
  EXPECT_EQ(keel::places::windows_upper_case("ａｂ"), "ＡＢ");
  // Kept as they are: other characters and ill-formed bytes.
  EXPECT_EQ(keel::places::windows_upper_case("日本\xff"), "日本\xff");
}

}  // namespace
