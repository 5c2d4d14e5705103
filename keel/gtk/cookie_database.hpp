#pragma once

#include <string>

namespace keel::gtk {

// Before the engine opens the cookie database at `path`: one that SQLite finds damaged (cut
// short, or no database at all) is moved aside, kept byte for byte beside it, with one warning.
// The engine's cookie store reads such a file as no cookies and never writes it again, and a
// damaged row makes it fail on every start; set aside, the engine starts a new one. A file that
// cannot be judged (missing, unreadable, a transaction left open) is left to the engine.
void set_aside_damaged_cookies(const std::string& path);

}  // namespace keel::gtk
