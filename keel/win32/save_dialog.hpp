#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace keel::win32 {

// Asks where to save a download with the system's save dialog over `owner`, offering `name` in
// `folder` (the dialog's own choice when nothing), and waits for the answer: the chosen path, or
// nothing when the user cancels. The dialog asks before a file would be replaced.
std::optional<std::string> ask_save_path(HWND owner, const std::string& name,
                                         const std::optional<std::string>& folder);

}  // namespace keel::win32
