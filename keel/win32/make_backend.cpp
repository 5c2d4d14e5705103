/*
 * Ties make_backend to Windows: the caller owns the Win32Backend it returns.
 */
#include "backend/backend.hpp"
#include "win32_backend.hpp"

namespace keel {

std::unique_ptr<Backend> make_backend(App& app) {
  return std::make_unique<win32::Win32Backend>(app);
}

}  // namespace keel
