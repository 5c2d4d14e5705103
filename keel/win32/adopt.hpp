#pragma once

#include <wrl/client.h>

namespace keel::win32 {

// Holds `object` with the one reference it was made with. Not ComPtr::Attach: mingw-w64's adds a
// reference of its own, and the object would never be freed.
template <class Interface>
Microsoft::WRL::ComPtr<Interface> adopt(Interface* object) {
  Microsoft::WRL::ComPtr<Interface> held;
  *held.ReleaseAndGetAddressOf() = object;
  return held;
}

}  // namespace keel::win32
