#include "engine/user_data_folder.hpp"

namespace keel::engine {
namespace {

// Names Windows will not make into one folder: separators, reserved characters, control
// characters, a name of dots only, a trailing space or dot (which Windows drops), and the
// reserved device names.
bool names_one_folder(std::string_view name) {
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  if (name.back() == ' ' || name.back() == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 ||
        std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  std::string stem(name.substr(0, name.find('.')));
  for (auto& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (stem == device) return false;
  }
  for (std::string_view device : {"COM", "LPT"}) {
    if (stem.size() == 4 && stem.starts_with(device) && stem[3] >= '0' && stem[3] <= '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<std::string> user_data_folder(std::string_view local_app_data, std::string_view identifier) {
  if (local_app_data.empty()) {
    return Error{
        "cannot place the web engine's data: the local application data folder is unknown"};
  }
  if (!names_one_folder(identifier)) {
    return Error{"cannot place the web engine's data: the identifier \"" + std::string(identifier) +
                 "\" cannot name a folder"};
  }
  std::string folder(local_app_data);
  if (folder.back() != '\\') folder += '\\';
  return folder + std::string(identifier) + "\\EBWebView";
}

}  // namespace keel::engine
