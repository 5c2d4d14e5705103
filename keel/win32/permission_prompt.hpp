#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "site_permissions/texts.hpp"

namespace keel::win32 {

// Asks the user a permission question in a task dialog over `owner`, titled `product`, and waits
// for the answer (true: allowed); nothing when the dialog was closed unanswered. Enter alone
// grants nothing: "Deny" is the default.
std::optional<bool> ask_permission(HWND owner, const std::string& product,
                                   const site_permissions::Prompt& prompt);

}  // namespace keel::win32
