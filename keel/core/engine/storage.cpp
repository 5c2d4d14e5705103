#include "engine/storage.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "system/utf8_path.hpp"
#include "system/warn.hpp"

namespace keel::engine {
namespace {

// Why nothing can be written in `folder`: a byte is written, as a full disk still takes an
// empty file.
std::optional<std::string> unwritable(const std::string& folder) {
  auto probe = system::utf8_path(folder) / ".write-check";
  std::ofstream out(probe, std::ios::binary | std::ios::trunc);
  out << '\n';
  out.close();
  // The stream keeps no error of its own: the system's is its last call's.
  std::optional<std::string> why;
  if (!out) why = std::generic_category().message(errno);
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return why;
}

}  // namespace

std::optional<Error> check_storage(std::span<const std::string> folders) {
  std::optional<std::string> problem;
  for (const auto& folder : folders) {
    std::error_code failure;
    std::filesystem::create_directories(system::utf8_path(folder), failure);
    if (failure == std::errc::not_a_directory || failure == std::errc::file_exists) {
      return Error{"cannot make the folder " + folder + ": " + failure.message()};
    }
    if (problem) continue;
    if (failure) {
      problem = "cannot make the folder " + folder + ": " + failure.message();
    } else if (auto why = unwritable(folder)) {
      problem = "cannot write in the folder " + folder + ": " + *why;
    }
  }
  if (problem) {
    warn(*problem + ": website data and permission answers are kept for this run only");
  }
  return std::nullopt;
}

}  // namespace keel::engine
