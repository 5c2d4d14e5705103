/*
 * Finds each base directory on Windows through one table of finder functions.
 * windows_base_directory picks the entry by index and runs it on a short-lived Finder, which
 * builds the path from a Known Folder, the app's identifier below one, an environment variable or
 * the executable's place. Failures travel back as errors inside the result.
 */
#include <array>

#include "backend/unsupported.hpp"
#include "places/base_directories.hpp"
#include "places/windows_names.hpp"

namespace keel::places {
namespace {

using paths::PathStyle;
using system::KnownFolder;

// An absolute path without "." and ".." parts or a trailing separator.
std::string tidy(const std::string& absolute) {
  return paths::resolve(std::span(&absolute, 1), "", PathStyle::windows);
}

std::string under(const std::string& base, std::string_view below) {
  std::array<std::string, 2> parts{base, std::string(below)};
  return paths::join(parts, PathStyle::windows);
}

// A folder the way Windows programs find theirs: the user's Known Folders, and the app's own
// folders named by its identifier inside the roaming and the local application data.
class Finder {
 public:
  Finder(const Environment& environment, std::string_view identifier)
      : environment_(environment), identifier_(identifier) {}

  // `word` serves only the error message. A folder that is missing or not fully qualified counts
  // as unknown, so no path that depends on the current drive or directory gets through.
  Result<std::string> known(KnownFolder folder, std::string_view word) const {
    auto path = environment_.known_folder(folder);
    if (!path || !paths::is_fully_qualified(*path, PathStyle::windows)) {
      return Error{"Windows names no " + std::string(word) + " folder for this user"};
    }
    return tidy(*path);
  }

  // The identifier's folder inside `base`, then `below`: appLog for "com.example.app" ends in
  // com.example.app\logs under the local application data.
  Result<std::string> app(KnownFolder base, std::string_view word,
                          std::string_view below = {}) const {
    // The identifier becomes a path component, so it must name a single entry or the app's folder
    // could land outside `base`.
    if (!names_one_windows_entry(identifier_)) {
      return Error{"the identifier \"" + std::string(identifier_) + "\" cannot name a folder"};
    }
    auto found = known(base, word);
    if (auto* folder = std::get_if<std::string>(&found)) {
      return under(under(*folder, identifier_), below);
    }
    // Still the error from known(), which already names the folder.
    return found;
  }

  // As the system finds it for its own temporary files.
  Result<std::string> temp() const {
    // Order matters: the first fully qualified value wins, and one that is set but not fully
    // qualified is passed over like an unset one.
    for (const char* name : {"TMP", "TEMP", "USERPROFILE"}) {
      auto value = environment_.variable(name);
      if (value && paths::is_fully_qualified(*value, PathStyle::windows)) return tidy(*value);
    }
    return Error{"the temporary folder is unknown: TMP, TEMP and USERPROFILE are not set"};
  }

  Result<std::string> resource() const {
    auto executable = environment_.executable();
    if (!executable) return Error{"the program's own folder is unknown"};
    return paths::dirname(*executable, PathStyle::windows);
  }

 private:
  // Held by reference and by view, so a Finder must not outlive the arguments it was made from.
  const Environment& environment_;
  std::string_view identifier_;
};

// Pages get the same names on every platform; these are the folders a Windows user expects.
const FolderTable<Finder>& directories() {
  constexpr auto roaming = KnownFolder::roaming_app_data;
  constexpr auto local = KnownFolder::local_app_data;
  // These helpers bind the arguments and leave the Finder open, so that one table serves every
  // call. The captured views point at string literals, which live as long as the table.
  auto known = [](KnownFolder folder, std::string_view word) {
    return [folder, word](const Finder& f) { return f.known(folder, word); };
  };
  auto app = [](KnownFolder base, std::string_view word, std::string_view below = {}) {
    return [base, word, below](const Finder& f) { return f.app(base, word, below); };
  };
  auto lacking = [](std::string_view what) {
    return [what](const Finder&) -> Result<std::string> { return unsupported(what); };
  };
  // Built on first use. Position decides, not the name: a row must sit where kBaseDirectoryNames
  // has it, or pages get another folder.
  static const FolderTable<Finder> table{{
      {"appCache", app(local, "local application data", "cache")},
      {"appConfig", app(roaming, "roaming application data")},
      {"appData", app(roaming, "roaming application data")},
      {"appLocalData", app(local, "local application data")},
      {"appLog", app(local, "local application data", "logs")},
      {"audio", known(KnownFolder::music, "Music")},
      {"cache", known(local, "local application data")},
      {"config", known(roaming, "roaming application data")},
      {"data", known(roaming, "roaming application data")},
      {"desktop", known(KnownFolder::desktop, "Desktop")},
      {"document", known(KnownFolder::documents, "Documents")},
      {"download", known(KnownFolder::downloads, "Downloads")},
      {"executable", lacking("a folder of the user's own programs on the search path")},
      {"font", known(KnownFolder::fonts, "Fonts")},
      {"home", known(KnownFolder::profile, "profile")},
      {"localData", known(local, "local application data")},
      {"picture", known(KnownFolder::pictures, "Pictures")},
      {"public", known(KnownFolder::public_folder, "Public")},
      {"resource", [](const Finder& f) { return f.resource(); }},
      {"runtime", lacking("a runtime folder")},
      {"template", known(KnownFolder::templates, "Templates")},
      {"temp", [](const Finder& f) { return f.temp(); }},
      {"video", known(KnownFolder::videos, "Videos")},
  }};
  return table;
}

}  // namespace

// `which` must be below the table's size, as the array access does not check it; base_directory
// takes it from a successful search.
Result<std::string> windows_base_directory(size_t which, const Environment& environment,
                                           std::string_view identifier) {
  return directories()[which].find(Finder(environment, identifier));
}

}  // namespace keel::places
