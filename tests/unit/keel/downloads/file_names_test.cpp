/*
 * Checks the two functions that name a download's files. safe_file_name reduces a suggestion to
 * one plain name, with a table for paths, hidden names, replaced characters and ill-formed UTF-8,
 * and a separate test for length. partial_path is given a predicate instead of a disk, so the test
 * itself decides which names are taken.
 */
#include "downloads/file_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using keel::downloads::partial_path;
using keel::downloads::safe_file_name;

struct Case {
  const char* name;
  std::string suggested;
  std::string offered;
};

class SafeFileName : public ::testing::TestWithParam<Case> {};

TEST_P(SafeFileName, KeepsOnlyAPlainNameInTheFolderTheUserChooses) {
  EXPECT_EQ(safe_file_name(GetParam().suggested), GetParam().offered);
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Suggestions, SafeFileName,
    ::testing::Values(Case{"plain", "report.pdf", "report.pdf"},
                      Case{"spaces_and_unicode", "Rapport final \u00e9t\u00e9.pdf",
                           "Rapport final \u00e9t\u00e9.pdf"},
                      Case{"climbs_out", "../../.config/autostart/x.desktop", "x.desktop"},
                      Case{"absolute", "/etc/passwd", "passwd"},
                      Case{"backslashes", "..\\..\\Startup\\run.bat", "run.bat"},
                      Case{"hidden", ".bashrc", "bashrc"}, Case{"only_dots", "..", "download"},
                      Case{"empty", "", "download"},
                      Case{"trailing_separator", "folder/", "download"},
                      Case{"trailing_dots_and_spaces", "notes.txt. . ", "notes.txt"},
                      Case{"control_characters", "a\nb\tc\x7f.txt", "a_b_c_.txt"},
                      Case{"reserved_on_windows", "a<b>c:d\"e|f?g*.txt", "a_b_c_d_e_f_g_.txt"},
                      Case{"ill_formed_utf8", "caf\xe9.txt", "caf\ufffd.txt"}),
    [](const auto& info) { return info.param.name; });

TEST(SafeFileName, ALongNameIsCutTo255BytesKeepingItsExtensionAndWholeCharacters) {
  std::string long_stem;
  for (int i = 0; i < 200; ++i)
    long_stem += "\u00e9";  // two bytes each
  // The stem alone is 400 bytes. Only .gz is kept as the extension: its 3 bytes leave 252, room
  // for at most 126 whole two-byte characters.
  auto offered = safe_file_name(long_stem + ".tar.gz");
  EXPECT_LE(offered.size(), 255u);
  EXPECT_TRUE(offered.ends_with("\u00e9.gz")) << offered;
  // A very long extension is no extension to keep.
  auto no_extension = safe_file_name("a." + std::string(300, 'x'));
  // The two bytes of "a." and 253 of the x's make exactly 255.
  EXPECT_EQ(no_extension, "a." + std::string(253, 'x'));
}

TEST(PartialPath, IsBesideTheFinalNameUnderTheFirstNameNoFileHas) {
  std::set<std::string> files;
  // Captures files by reference, so the later assignment to files changes its answers.
  auto taken = [&](const std::string& path) { return files.contains(path); };
  EXPECT_EQ(partial_path("/home/ann/Downloads/a.pdf", taken), "/home/ann/Downloads/a.pdf.part");
  files = {"/d/a.pdf.part", "/d/a.pdf.1.part"};
  EXPECT_EQ(partial_path("/d/a.pdf", taken), "/d/a.pdf.2.part");
}

}  // namespace
