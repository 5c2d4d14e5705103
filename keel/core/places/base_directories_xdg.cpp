/*
 * Finds each base directory on POSIX systems through a table of functions that run on a
 * short-lived Finder. Base folders come from the XDG variables or defaults under the home
 * directory, user folders from user-dirs.dirs in the config folder, and app folders from the
 * identifier below a base folder. Errors flow through the nested lookups, so a missing HOME
 * surfaces in whatever needed it.
 */
#include "places/base_directories.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <variant>

#include "places/paths.hpp"
#include "places/windows_names.hpp"

namespace keel::places {

namespace {

// An absolute path without "." and ".." parts or a trailing slash.
std::string tidy(const std::string& absolute) {
  return paths::resolve(std::span(&absolute, 1), "/", paths::PathStyle::posix);
}

// A folder the XDG way: the base directory variables, the user-dirs file, and the app's own
// folders named by its identifier inside them.
class Finder {
 public:
  Finder(const Environment& environment, std::string_view identifier)
      : environment_(environment), identifier_(identifier) {}

  static std::string join(const std::string& base, std::string_view below) {
    std::array<std::string, 2> parts{base, std::string(below)};
    return paths::join(parts, paths::PathStyle::posix);
  }

  // `below` inside the folder found, or why none was.
  static Result<std::string> under(const Result<std::string>& base, std::string_view below) {
    // An error passes through untouched, which lets lookups be nested without checks between them;
    // an empty `below` returns the folder itself.
    const auto* folder = std::get_if<std::string>(&base);
    if (!folder || below.empty()) return base;
    return join(*folder, below);
  }

  Result<std::string> home() const {
    if (auto home = absolute_variable("HOME")) return *home;
    return Error{"the home directory is unknown: HOME is not set"};
  }

  // An XDG base folder: the variable when it holds an absolute path, else its default.
  Result<std::string> xdg(std::string_view variable, std::string_view default_under_home) const {
    // A relative value is ignored as if unset. With HOME=/home/user and no XDG_CACHE_HOME, cache()
    // gives /home/user/.cache; HOME matters only when the variable does not decide.
    if (auto value = absolute_variable(variable)) return *value;
    return under(home(), default_under_home);
  }

  Result<std::string> config() const { return xdg("XDG_CONFIG_HOME", ".config"); }
  Result<std::string> data() const { return xdg("XDG_DATA_HOME", ".local/share"); }
  Result<std::string> cache() const { return xdg("XDG_CACHE_HOME", ".cache"); }
  Result<std::string> state() const { return xdg("XDG_STATE_HOME", ".local/state"); }

  // No default exists here, so an unset or relative variable is an error.
  Result<std::string> runtime() const {
    if (auto value = absolute_variable("XDG_RUNTIME_DIR")) return *value;
    return Error{"the runtime directory is unknown: XDG_RUNTIME_DIR is not set"};
  }

  // A missing or relative TMPDIR falls back to /tmp, so this lookup has no error case.
  Result<std::string> temp() const { return absolute_variable("TMPDIR").value_or("/tmp"); }

  Result<std::string> resource() const {
    auto executable = environment_.executable();
    if (!executable) return Error{"the program's own folder is unknown"};
    return paths::dirname(*executable, paths::PathStyle::posix);
  }

  // `base` may already be an error, which under() carries through; an identifier that cannot name
  // a folder is reported before it.
  Result<std::string> app(const Result<std::string>& base, std::string_view below = {}) const {
    if (!names_one_posix_entry(identifier_)) {
      return Error{"the identifier \"" + std::string(identifier_) + "\" cannot name a folder"};
    }
    return under(under(base, identifier_), below);
  }

  // A user folder from the XDG user-dirs file; only the desktop has a default.
  Result<std::string> user(std::string_view key, std::string_view word) const {
    // The user-dirs file lives in the config folder, so when that folder is unknown not even the
    // desktop default is tried.
    auto config_folder = config();
    if (std::holds_alternative<Error>(config_folder)) return config_folder;
    // The entry found may itself be an error: a "$HOME/..." value with HOME unknown is returned as
    // that error, not replaced by a default.
    if (auto folder = user_dirs_entry(std::get<std::string>(config_folder), key)) return *folder;
    if (key == "XDG_DESKTOP_DIR") return under(home(), "Desktop");
    return Error{"this system sets no " + std::string(word) + " folder (" + std::string(key) +
                 " in user-dirs.dirs)"};
  }

 private:
  // Every variable this Finder reads passes here: unset and relative look alike to the callers,
  // and what remains is tidied.
  std::optional<std::string> absolute_variable(std::string_view name) const {
    auto value = environment_.variable(name);
    if (!value || !paths::is_absolute(*value, paths::PathStyle::posix)) return std::nullopt;
    return tidy(*value);
  }

  // Lines such as XDG_DOWNLOAD_DIR="$HOME/Downloads"; a value is "$HOME/..." or absolute. None
  // when the file has no usable line for `key`.
  std::optional<Result<std::string>> user_dirs_entry(const std::string& config_folder,
                                                     std::string_view key) const {
    auto text = environment_.read_file(join(config_folder, "user-dirs.dirs"));
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    while (!rest.empty()) {
      // Without a newline find() gives npos and the line is all the rest; the min below then keeps
      // the step of size + 1 from running past the end.
      auto line = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      // On a blank line the search gives npos, and the clamp removes the whole line.
      line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
      // Requiring the equals sign and quote straight after the key rejects longer names with the
      // same start, comment lines and unquoted values.
      if (!line.starts_with(key) || !line.substr(key.size()).starts_with("=\"")) continue;
      line.remove_prefix(key.size() + 2);
      std::string value;
      // Reads up to the closing quote, or to the line's end if there is none. A backslash makes
      // the next character literal, so an escaped quote does not end the value.
      for (size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
      }
      // Cutting 5 characters drops "$HOME": "$HOME/Downloads" leaves "/Downloads", and a bare
      // "$HOME" leaves nothing, which gives the home folder itself.
      if (value == "$HOME" || value.starts_with("$HOME/")) return under(home(), value.substr(5));
      if (paths::is_absolute(value, paths::PathStyle::posix)) return tidy(value);
      // The first line for the key decides: an unusable value ends the search, and later lines are
      // not read.
      return std::nullopt;
    }
    return std::nullopt;
  }

  const Environment& environment_;
  std::string_view identifier_;
};

// Rows are picked by position, so they must follow kBaseDirectoryNames; the names here are not
// compared. The functions capture nothing, so the table can be shared by all calls.
const FolderTable<Finder>& directories() {
  static const FolderTable<Finder> table{{
      {"appCache", [](const Finder& f) { return f.app(f.cache()); }},
      {"appConfig", [](const Finder& f) { return f.app(f.config()); }},
      {"appData", [](const Finder& f) { return f.app(f.data()); }},
      {"appLocalData", [](const Finder& f) { return f.app(f.data()); }},
      {"appLog", [](const Finder& f) { return f.app(f.state(), "logs"); }},
      {"audio", [](const Finder& f) { return f.user("XDG_MUSIC_DIR", "music"); }},
      {"cache", [](const Finder& f) { return f.cache(); }},
      {"config", [](const Finder& f) { return f.config(); }},
      {"data", [](const Finder& f) { return f.data(); }},
      {"desktop", [](const Finder& f) { return f.user("XDG_DESKTOP_DIR", "desktop"); }},
      {"document", [](const Finder& f) { return f.user("XDG_DOCUMENTS_DIR", "documents"); }},
      {"download", [](const Finder& f) { return f.user("XDG_DOWNLOAD_DIR", "download"); }},
      {"executable", [](const Finder& f) { return Finder::under(f.home(), ".local/bin"); }},
      {"font", [](const Finder& f) { return Finder::under(f.data(), "fonts"); }},
      {"home", [](const Finder& f) { return f.home(); }},
      {"localData", [](const Finder& f) { return f.data(); }},
      {"picture", [](const Finder& f) { return f.user("XDG_PICTURES_DIR", "pictures"); }},
      {"public", [](const Finder& f) { return f.user("XDG_PUBLICSHARE_DIR", "public share"); }},
      {"resource", [](const Finder& f) { return f.resource(); }},
      {"runtime", [](const Finder& f) { return f.runtime(); }},
      {"template", [](const Finder& f) { return f.user("XDG_TEMPLATES_DIR", "templates"); }},
      {"temp", [](const Finder& f) { return f.temp(); }},
      {"video", [](const Finder& f) { return f.user("XDG_VIDEOS_DIR", "videos"); }},
  }};
  return table;
}

}  // namespace

// The Finder lives only until the lookup returns, and the result owns its string, so nothing
// borrowed from the arguments escapes.
Result<std::string> xdg_base_directory(size_t which, const Environment& environment,
                                       std::string_view identifier) {
  return directories()[which].find(Finder(environment, identifier));
}

}  // namespace keel::places
