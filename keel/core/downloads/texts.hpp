#pragma once

#include <string>
#include <string_view>

#include "downloads/download.hpp"

namespace keel::downloads {

// What the desktop's save dialog and the notice at a download's end say.
inline constexpr std::string_view kSaveDialogTitle = "Save File";
inline constexpr std::string_view kSaveLabel = "_Save";
inline constexpr std::string_view kCancelLabel = "_Cancel";
inline constexpr std::string_view kOpenLabel = "Open";
inline constexpr std::string_view kShowInFolderLabel = "Show in Folder";
inline constexpr std::string_view kCloseLabel = "Close";

// The notice's window title: the product's name, as the permission prompt's is, and what the
// notice is about.
std::string notice_title(std::string_view product, bool saved);

// `file_path`: where the download was to be saved, by its final name.
std::string saved_message(std::string_view file_path);
std::string failed_message(std::string_view file_path, Failure failure);

}  // namespace keel::downloads
