#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace keel::downloads {

// The name a download is offered under in the save dialog. The suggestion comes from the server
// or the page and is not trusted: only its last path part is kept, without characters that no
// desktop allows in a file name, without leading dots (which would hide the file) and within
// 255 bytes, its extension kept. Nothing usable left gives "download".
std::string safe_file_name(std::string_view suggested);

// Where a download is written until it is complete: beside `final_path`, in the same folder so
// that moving it into place cannot fail halfway, under a name that `taken` says no file has.
std::string partial_path(const std::string& final_path,
                         const std::function<bool(const std::string&)>& taken);

}  // namespace keel::downloads
