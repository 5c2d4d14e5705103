#include "site_permissions/site_permissions.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "site_permissions/policy.hpp"
#include "system/random_bytes.hpp"

namespace keel::site_permissions {
namespace {

std::optional<std::string> read_text(const std::string& path, std::string& problem) {
  std::error_code missing;
  if (!std::filesystem::exists(path, missing) && !missing) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    problem = "it cannot be read";
    return std::nullopt;
  }
  return text.str();
}

// A name beside `path` that no other writer picks.
std::optional<std::string> temporary_beside(const std::string& path) {
  std::array<uint8_t, 8> bytes{};
  if (system::random_bytes(bytes)) return std::nullopt;
  std::string name = path + ".";
  for (auto byte : bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name + ".tmp";
}

std::optional<Error> write_whole(const std::string& path, const std::string& text) {
  auto temporary = temporary_beside(path);
  if (!temporary) return Error{"no random name for a temporary file"};
  std::error_code failure;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
  {
    std::ofstream out(*temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::filesystem::remove(*temporary, failure);
      return Error{"cannot write " + *temporary};
    }
  }
  std::filesystem::rename(*temporary, path, failure);
  if (failure) {
    std::error_code ignored;
    std::filesystem::remove(*temporary, ignored);
    return Error{"cannot replace " + path + ": " + failure.message()};
  }
  return std::nullopt;
}

}  // namespace

SitePermissions::SitePermissions(const std::string& data_folder)
    : path_((std::filesystem::path(data_folder) / "permissions.json").string()) {
  std::string problem;
  auto text = read_text(path_, problem);
  if (text) {
    auto parsed = parse_answers(*text);
    answers_ = std::move(parsed.answers);
    if (parsed.problem) problem = *parsed.problem;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "the permission answers in %s are set aside: %s\n", path_.c_str(),
                 problem.c_str());
  }
}

std::optional<Error> SitePermissions::remember(const std::string& origin, const Request& request,
                                               bool allowed) {
  site_permissions::remember(answers_, origin, request, allowed);
  return write_whole(path_, serialise_answers(answers_));
}

}  // namespace keel::site_permissions
