/*
 * Words the notice shown when a download ends, naming files and folders by their last path part
 * alone.
 */
#include "downloads/texts.hpp"

#include <filesystem>

#include "system/utf8_path.hpp"

namespace keel::downloads {
namespace {

std::string quoted(const std::filesystem::path& path) {
  return "\u201c" + system::utf8_text(path.filename()) + "\u201d";
}

}  // namespace

std::string notice_title(std::string_view product, bool saved) {
  return std::string(product) + (saved ? " – Download complete" : " – Download failed");
}

std::string saved_message(std::string_view file_path) {
  auto file = system::utf8_path(file_path);
  // For "/home/u/Downloads/a.pdf" the text names “a.pdf” and “Downloads”, not the whole path.
  return quoted(file) + " was saved in " + quoted(file.parent_path()) + ".";
}

std::string failed_message(std::string_view file_path, Failure failure) {
  auto file = system::utf8_path(file_path);
  if (failure == Failure::unwritable) {
    return quoted(file) + " could not be saved in " + quoted(file.parent_path()) + ".";
  }
  // This wording fits an interrupted download; a cancelled one does not get here from
  // Download::finished, which returns no notice for it.
  return quoted(file) +
         " could not be downloaded: the connection broke off before the file was complete.";
}

}  // namespace keel::downloads
