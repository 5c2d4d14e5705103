#pragma once

#include <windows.h>

#include <string_view>

#include "downloads/download.hpp"
#include "keel/desktop.hpp"

namespace keel::win32 {

// Tells the user how a download ended in a task dialog over `owner`, titled for `product`, as
// gtk/download_notice.cpp does on Linux: a saved file can be opened or shown in its folder from
// it, through `desktop`. Returns once the user has closed it.
void show_download_notice(HWND owner, std::string_view product, const downloads::Notice& notice,
                          Desktop& desktop);

}  // namespace keel::win32
