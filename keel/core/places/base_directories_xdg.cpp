#include "places/base_directories.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "places/paths.hpp"

namespace keel::places {

namespace {

// Why a folder cannot be found, thrown from any depth of the finder's lookups and given back by
// base_directory as its error.
struct Undefined {
  std::string why;
};

// An absolute path without "." and ".." parts or a trailing slash.
std::string tidy(const std::string& absolute) {
  return paths::resolve(std::span(&absolute, 1), "/", paths::PathStyle::posix);
}

class Finder {
 public:
  Finder(const Environment& environment, std::string_view identifier)
      : environment_(environment), identifier_(identifier) {}

  static std::string under(const std::string& base, std::string_view below) {
    if (below.empty()) return base;
    std::array<std::string, 2> parts{base, std::string(below)};
    return paths::join(parts, paths::PathStyle::posix);
  }

  std::string home() const {
    auto home = absolute_variable("HOME");
    if (!home) throw Undefined{"the home directory is unknown: HOME is not set"};
    return *home;
  }

  // An XDG base folder: the variable when it holds an absolute path, else its default.
  std::string xdg(std::string_view variable, std::string_view default_under_home) const {
    if (auto value = absolute_variable(variable)) return *value;
    return under(home(), default_under_home);
  }

  std::string config() const { return xdg("XDG_CONFIG_HOME", ".config"); }
  std::string data() const { return xdg("XDG_DATA_HOME", ".local/share"); }
  std::string cache() const { return xdg("XDG_CACHE_HOME", ".cache"); }
  std::string state() const { return xdg("XDG_STATE_HOME", ".local/state"); }

  std::string runtime() const {
    auto value = absolute_variable("XDG_RUNTIME_DIR");
    if (!value) throw Undefined{"the runtime directory is unknown: XDG_RUNTIME_DIR is not set"};
    return *value;
  }

  std::string temp() const { return absolute_variable("TMPDIR").value_or("/tmp"); }

  std::string resource() const {
    auto executable = environment_.executable();
    if (!executable) throw Undefined{"the program's own folder is unknown"};
    return paths::dirname(*executable, paths::PathStyle::posix);
  }

  std::string app(const std::string& base, std::string_view below = {}) const {
    if (identifier_.empty() || identifier_ == "." || identifier_ == ".." ||
        identifier_.find('/') != std::string_view::npos) {
      throw Undefined{"the identifier \"" + std::string(identifier_) + "\" cannot name a folder"};
    }
    return under(under(base, identifier_), below);
  }

  // A user folder from the XDG user-dirs file; only the desktop has a default.
  std::string user(std::string_view key, std::string_view word) const {
    if (auto folder = user_dirs_entry(key)) return *folder;
    if (key == "XDG_DESKTOP_DIR") return under(home(), "Desktop");
    throw Undefined{"this system sets no " + std::string(word) + " folder (" + std::string(key) +
                    " in user-dirs.dirs)"};
  }

 private:
  std::optional<std::string> absolute_variable(std::string_view name) const {
    auto value = environment_.variable(name);
    if (!value || !paths::is_absolute(*value, paths::PathStyle::posix)) return std::nullopt;
    return tidy(*value);
  }

  // Lines such as XDG_DOWNLOAD_DIR="$HOME/Downloads"; a value is "$HOME/..." or absolute.
  std::optional<std::string> user_dirs_entry(std::string_view key) const {
    auto text = environment_.read_file(under(config(), "user-dirs.dirs"));
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    while (!rest.empty()) {
      auto line = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
      if (!line.starts_with(key) || !line.substr(key.size()).starts_with("=\"")) continue;
      line.remove_prefix(key.size() + 2);
      std::string value;
      for (size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
      }
      if (value == "$HOME" || value.starts_with("$HOME/")) return under(home(), value.substr(5));
      if (paths::is_absolute(value, paths::PathStyle::posix)) return tidy(value);
      return std::nullopt;
    }
    return std::nullopt;
  }

  const Environment& environment_;
  std::string_view identifier_;
};

struct Named {
  std::string_view name;
  std::function<std::string(const Finder&)> find;
};

const std::array<Named, 23>& directories() {
  static const std::array<Named, 23> table{{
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

Result<std::string> xdg_base_directory(std::string_view name, const Environment& environment,
                                       std::string_view identifier) {
  for (const auto& directory : directories()) {
    if (directory.name != name) continue;
    try {
      return directory.find(Finder(environment, identifier));
    } catch (const Undefined& undefined) {
      return Error{undefined.why};
    }
  }
  return Error{"unknown directory \"" + std::string(name) + "\""};
}

}  // namespace keel::places
