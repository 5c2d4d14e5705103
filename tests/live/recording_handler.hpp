#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace live {

// Makes a recorder the desktop's default handler for `types` (MIME types, "x-scheme-handler/..."
// for schemes) in the scratch home's XDG folders: it appends each address or path it is given,
// one a line, to `record`.
void install_recording_handler(const std::filesystem::path& record,
                               const std::vector<std::string>& types);

}  // namespace live
