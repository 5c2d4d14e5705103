/*
 * Runs set_aside_damaged_cookies on a folder prepared for each case and checks three things: which
 * files are there afterwards, what they hold and what was written to stderr. The fixture supplies
 * a scratch folder and the bytes of a real SQLite database, which the cases use whole, cut short
 * or replaced by other content.
 */
#include "cookie_database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;

class CookieDatabase : public ::testing::Test {
 protected:
  fs::path database() const { return folder_ / "cookies.sqlite"; }
  std::string contents(const fs::path& file) const { return test_files::file_bytes(file); }
  std::vector<std::string> entries() const { return test_files::entry_names(folder_.path()); }

  // A sound database of many rows, so that cutting it cuts a table's pages.
  std::string sound_database() {
    sqlite3* made = nullptr;
    EXPECT_EQ(sqlite3_open(database().c_str(), &made), SQLITE_OK);
    std::string rows = "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, host TEXT);";
    // One transaction around all the inserts spares SQLite a commit for each of the 1000 rows.
    rows += "BEGIN;";
    for (int i = 0; i < 1000; ++i) {
      rows += "INSERT INTO moz_cookies (name, host) VALUES ('n" + std::to_string(i) + "', '" +
              std::string(40, 'h') + "');";
    }
    rows += "COMMIT;";
    EXPECT_EQ(sqlite3_exec(made, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(made);
    std::string text = contents(database());
    // Only the bytes are kept; each case writes its own file from them.
    fs::remove(database());
    return text;
  }

  test_files::ScratchFolder folder_;
};

TEST_F(CookieDatabase, OnlyOneSQLiteFindsDamagedIsSetAsideAndKeptByteForByte) {
  std::string sound = sound_database();
  // Makes sure the database spans more than eight blocks of 4096 bytes, so that half of it really
  // lacks pages.
  ASSERT_GT(sound.size(), 8 * 4096u);
  struct Case {
    const char* name;
    std::string text;                 // the database; nothing for none
    std::vector<std::string> beside;  // files already beside it
    std::vector<std::string> after;   // the folder afterwards
    const char* aside;                // where the database went; none when it stays
  };
  // "cut_short" finds the first name for a damaged file already taken, so its database must go to
  // the one ending in -2. "journal_beside" has the same content as "not_a_database"; the journal
  // alone makes it stay.
  const Case cases[] = {
      {"sound", sound, {}, {"cookies.sqlite"}, nullptr},
      {"empty", "", {}, {"cookies.sqlite"}, nullptr},
      {"none", {}, {}, {}, nullptr},
      {"not_a_database",
       std::string(4096, 'Z'),
       {},
       {"cookies.sqlite.damaged"},
       "cookies.sqlite.damaged"},
      {"cut_short",
       sound.substr(0, sound.size() / 2 + 100),
       {"cookies.sqlite.damaged"},
       {"cookies.sqlite.damaged", "cookies.sqlite.damaged-2"},
       "cookies.sqlite.damaged-2"},
      // A transaction left open is the engine's to finish.
      {"journal_beside",
       std::string(4096, 'Z'),
       {"cookies.sqlite-journal"},
       {"cookies.sqlite", "cookies.sqlite-journal"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    // Told by name, because "none" and "empty" both have an empty text: one has no file, the other
    // a file of zero bytes.
    bool present = std::string(c.name) != "none";
    // The stream is a temporary, so the file is written out and closed before the call under test.
    if (present) std::ofstream(database(), std::ios::binary) << c.text;
    for (const auto& name : c.beside)
      std::ofstream(folder_ / name) << "earlier";
    ::testing::internal::CaptureStderr();
    keel::gtk::set_aside_damaged_cookies(database().string());
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(), c.after);
    if (c.aside) {
      EXPECT_EQ(contents(folder_ / c.aside), c.text);
      // The whole report must be a single line.
      EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
      EXPECT_TRUE(
          said.starts_with("keel: the cookie database " + database().string() + " is damaged ("))
          << said;
      EXPECT_TRUE(said.ends_with("): it is kept as " + (folder_ / c.aside).string() +
                                 ", and sites start signed out\n"))
          << said;
    } else {
      // A database that stays in place is left without a word and unchanged.
      EXPECT_EQ(said, "");
      if (present) {
        EXPECT_EQ(contents(database()), c.text);
      }
    }
  }
}

}  // namespace
