/*
 * Checks a cookie database with SQLite before it is used and renames a damaged one out of the way.
 * `damage` yields a description only when SQLite reports a fault, and that text goes into the
 * warning.
 */
#include "cookie_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "system/warn.hpp"

namespace keel::gtk {
namespace {

// The check's first finding, which it heads with the database's name on a line of its own
// ("*** in database main ***"), as one line.
std::string one_line(std::string finding) {
  // "*** in database main ***\nPage 3: never used" becomes "Page 3: never used".
  constexpr std::string_view kHeading = "***\n";
  if (auto heading = finding.rfind(kHeading); heading != std::string::npos) {
    finding.erase(0, heading + kHeading.size());
  }
  std::ranges::replace(finding, '\n', ' ');
  return finding;
}

// What SQLite's own check finds wrong with the database, if anything.
std::optional<std::string> damage(const std::string& path) {
  sqlite3* database = nullptr;
  // Read-only also means that a missing file is not created: it fails to open and counts as not
  // judged.
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it must still be closed.
    sqlite3_close(database);
    return std::nullopt;
  }
  std::string first_row;
  int result = sqlite3_exec(
      database, "PRAGMA quick_check",
      [](void* first, int, char** values, char**) {
        auto* row = static_cast<std::string*>(first);
        if (row->empty() && values[0]) *row = values[0];
        return 0;
      },
      &first_row, nullptr);
  std::optional<std::string> found;
  // A file that is no database opens without complaint and fails only here, when it is first read.
  // The message belongs to the handle, so it is copied before the close. Other failures, such as a
  // locked file, leave `found` empty.
  if (result == SQLITE_CORRUPT || result == SQLITE_NOTADB) {
    found = sqlite3_errmsg(database);
  } else if (result == SQLITE_OK && first_row != "ok") {
    found = one_line(first_row);
  }
  sqlite3_close(database);
  return found;
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

void set_aside_damaged_cookies(const std::string& path) {
  // SQLite finds these files by the database's name, so a rename would part it from them.
  if (exists(path + "-journal") || exists(path + "-wal")) return;
  auto found = damage(path);
  if (!found) return;
  std::string aside = path + ".damaged";
  // Tries .damaged, .damaged-2, .damaged-3 and so on, since the rename would replace an earlier
  // copy.
  for (int n = 2; exists(aside); ++n)
    aside = path + ".damaged-" + std::to_string(n);
  std::error_code failure;
  std::filesystem::rename(path, aside, failure);
  if (failure) {
    warn("the cookie database " + path + " is damaged (" + *found +
         ") and cannot be set aside: " + failure.message());
    return;
  }
  warn("the cookie database " + path + " is damaged (" + *found + "): it is kept as " + aside +
       ", and sites start signed out");
}

}  // namespace keel::gtk
