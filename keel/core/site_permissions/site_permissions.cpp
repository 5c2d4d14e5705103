/*
 * Loads the permission answers from disk, holds them in memory and rewrites the file after each
 * new answer. The constructor reads and parses once; from then on answers_ is what counts and the
 * file is only written. Each write goes to a randomly named temporary file that is renamed over
 * the real one, so a failure before the rename leaves the old file as it was.
 */
#include "site_permissions/site_permissions.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "site_permissions/policy.hpp"
#include "system/random_bytes.hpp"
#include "system/utf8_path.hpp"
#include "system/warn.hpp"

namespace keel::site_permissions {
namespace {

// Returns nothing in two cases that `problem` tells apart: it stays untouched when there is no
// file and is set when the file cannot be read.
std::optional<std::string> read_text(const std::string& path, std::string& problem) {
  std::error_code missing;
  auto file = system::utf8_path(path);
  // When the existence check itself fails, the code goes on to open the file, so the trouble is
  // reported instead of passing for a missing file.
  if (!std::filesystem::exists(file, missing) && !missing) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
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
  // A returned Error means failure here, so the test is true when no random bytes were had.
  if (system::random_bytes(bytes)) return std::nullopt;
  std::string name = path + ".";
  for (auto byte : bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    // The high half comes first: 0x3f adds "3f", and the 8 bytes make 16 digits.
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name + ".tmp";
}

std::optional<Error> write_whole(const std::string& path, const std::string& text) {
  auto temporary = temporary_beside(path);
  if (!temporary) return Error{"no random name for a temporary file"};
  auto file = system::utf8_path(path);
  auto written = system::utf8_path(*temporary);
  std::error_code failure;
  // The result is not looked at here; a folder that is still missing makes the open below fail,
  // and that is reported.
  std::filesystem::create_directories(file.parent_path(), failure);
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a late write error shows in the test below; the
    // destructor would drop it.
    out.close();
    if (!out) {
      // The stream keeps no error of its own: the system's is its last call's.
      std::string why = std::generic_category().message(errno);
      std::filesystem::remove(written, failure);
      return Error{"cannot write " + *temporary + ": " + why};
    }
  }
  std::filesystem::rename(written, file, failure);
  if (failure) {
    // A second error code keeps the clean-up from overwriting the reason the rename failed, which
    // the message needs.
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
    return Error{"cannot replace " + path + ": " + failure.message()};
  }
  return std::nullopt;
}

}  // namespace

SitePermissions::SitePermissions(const std::string& data_folder)
    : path_(system::utf8_text(system::utf8_path(data_folder) / "permissions.json")) {
  std::string problem;
  auto text = read_text(path_, problem);
  if (text) {
    auto parsed = parse_answers(*text);
    answers_ = std::move(parsed.answers);
    if (parsed.problem) problem = *parsed.problem;
  }
  // A missing file leaves `problem` empty, so a first run gives no warning.
  if (!problem.empty()) {
    warn("the permission answers in " + path_ + " are set aside: " + problem);
  }
}

std::optional<Error> SitePermissions::remember(const std::string& origin, const Request& request,
                                               bool allowed) {
  // Memory is updated before the write, so the answer counts for this run even when the write
  // fails. The qualified name reaches the free function, which this method hides.
  site_permissions::remember(answers_, origin, request, allowed);
  return write_whole(path_, serialise_answers(answers_));
}

std::optional<SitePermissions> kept_answers(const Result<std::string>& data_folder) {
  if (const auto* folder = std::get_if<std::string>(&data_folder)) return SitePermissions(*folder);
  warn(std::get<Error>(data_folder).description +
       ": permission answers cannot be kept, so pages are refused the camera, microphone and "
       "notifications");
  return std::nullopt;
}

}  // namespace keel::site_permissions
