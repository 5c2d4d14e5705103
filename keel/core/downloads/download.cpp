#include "downloads/download.hpp"

#include <filesystem>
#include <system_error>

#include "downloads/texts.hpp"
#include "system/utf8_path.hpp"

namespace keel::downloads {

const std::string& Download::offer(std::string_view suggested) {
  offered_name_ = safe_file_name(suggested);
  return offered_name_;
}

std::string Download::chosen(std::string final_path, const Taken& taken) {
  final_path_ = std::move(final_path);
  partial_path_ = partial_path(
      final_path_, taken ? taken : [](const std::string& path) {
        std::error_code unknown;
        // A path that cannot even be looked at counts as taken, as does a dangling link.
        return std::filesystem::symlink_status(system::utf8_path(path), unknown).type() !=
               std::filesystem::file_type::not_found;
      });
  return partial_path_;
}

void Download::failed(Failure failure) {
  if (!failure_) failure_ = failure;
}

std::optional<Notice> Download::finished(uint64_t received) {
  if (expected_ && received < *expected_) failed(Failure::interrupted);
  std::error_code ignored;
  auto partial = system::utf8_path(partial_path_);
  if (failure_) {
    // Only what the engine wrote itself: a file that stood there before is someone else's.
    if (written_) std::filesystem::remove(partial, ignored);
    if (*failure_ == Failure::cancelled) return std::nullopt;
    return failed_notice(*failure_);
  }
  std::error_code moved;
  std::filesystem::rename(partial, system::utf8_path(final_path_), moved);
  if (moved) {
    std::filesystem::remove(partial, ignored);
    return failed_notice(Failure::unwritable);
  }
  return Notice{true, final_path_, saved_message(final_path_)};
}

Notice Download::failed_notice(Failure failure) const {
  // Failing before the user chose a place, it names the file as offered.
  return Notice{
      false, {}, failed_message(final_path_.empty() ? offered_name_ : final_path_, failure)};
}

}  // namespace keel::downloads
