#pragma once

#include <string>
#include <string_view>

#include "keel/error.hpp"

namespace keel::engine {

// Where the web engine on Windows keeps this app's website data (cookies, logins, storage), so
// that they persist across runs: "<local app data>\<identifier>\EBWebView". An error when the
// identifier cannot name exactly one folder there, or the local app data folder is unknown.
Result<std::string> user_data_folder(std::string_view local_app_data, std::string_view identifier);

}  // namespace keel::engine
