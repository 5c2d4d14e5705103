/*
 * Answers path questions from pages by passing their arguments to the functions in places::paths,
 * with the path style fixed when the group is built. Two commands also need the environment:
 * resolve_directory for a base folder and resolve for the current directory. The environment is
 * held by reference and must outlive the plugin, while the identifier and style are copied into
 * the handlers.
 */
#include <array>

#include "groups/groups.hpp"
#include "places/base_directories.hpp"
#include "places/paths.hpp"

namespace keel::groups {

namespace paths = places::paths;

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 8> kPathCommands = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 8> kPathDefaults = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute"};
constexpr access::Vocabulary kPathVocabulary{"core:path", kPathCommands, kPathDefaults};

std::unique_ptr<Plugin> make_path_group(const places::Environment& environment,
                                        std::string identifier, paths::PathStyle style) {
  using nlohmann::json;
  CommandGroup::Commands commands{
      {"resolve_directory",
       [&environment, identifier, style](const Call& call) {
         // A base folder that cannot be determined ends the command here, before the path argument
         // is read.
         auto base = value_or_throw(
             places::base_directory(call.string("directory"), environment, identifier, style));
         auto below = call.optional_string("path");
         // Without a path the base is returned as it is, not passed through join.
         if (!below) return json(base);
         std::array<std::string, 2> parts{std::move(base), std::move(*below)};
         return json(paths::join(parts, style));
       }},
      {"resolve",
       [&environment, style](const Call& call) {
         // Asked for on each call, so a later change of directory is seen. The check comes before
         // the paths are looked at, so an unknown directory fails the command even when they are
         // absolute.
         auto cwd = environment.current_directory();
         if (!cwd) throw CommandError("the current directory is unknown");
         return json(paths::resolve(call.strings("paths"), *cwd, style));
       }},
      {"normalize",
       [style](const Call& call) { return json(paths::normalize(call.string("path"), style)); }},
      {"join",
       [style](const Call& call) { return json(paths::join(call.strings("paths"), style)); }},
      {"dirname",
       [style](const Call& call) { return json(paths::dirname(call.string("path"), style)); }},
      {"extname",
       [style](const Call& call) { return json(paths::extname(call.string("path"), style)); }},
      {"basename",
       [style](const Call& call) {
         // An omitted suffix is passed as an empty one, so both forms of the call share one path.
         auto suffix = call.optional_string("ext").value_or("");
         return json(paths::basename(call.string("path"), suffix, style));
       }},
      {"is_absolute",
       [style](const Call& call) { return json(paths::is_absolute(call.string("path"), style)); }},
  };
  return std::make_unique<CommandGroup>(kPathVocabulary, std::move(commands));
}

}  // namespace keel::groups
