#pragma once

#include <string>
#include <string_view>

#include "keel/context.hpp"

namespace keel::pages {

// Why a window's document could not be loaded, in the terms the user is told. Every backend
// maps its engine's errors onto these; a cancelled load is not a failure.
enum class LoadFailure {
  unreachable,          // no answer: no network, unknown name, refused, timed out
  insecure_connection,  // the secure connection failed, or its certificate was refused
  server_error,         // the host answered, but not with anything the engine could show
  crashed,              // the engine's process behind the page ended while showing it
};

// The one plain sentence that tells the user what happened.
std::string_view load_failure_sentence(LoadFailure failure);

// The label of the page's one control: "Reload" after a crash, "Try again" otherwise.
std::string_view load_failure_action(LoadFailure failure);

// Whether the desktop's network coming back is a reason to load the failed page again.
bool retried_when_network_returns(LoadFailure failure);

// The page a backend shows in place of a main-frame document that failed to load, at the
// failed address so that reloading retries it: the product's name and icon (sharp at the
// display's scale, from the icon's larger sizes), what happened,
// the address tried, and the failure's action as the page's first and only control. Every inserted
// text is escaped. The page calls nothing of the shell: it is judged like the page it replaces.
std::string error_page_html(const Context& context, LoadFailure failure, std::string_view address);

}  // namespace keel::pages
