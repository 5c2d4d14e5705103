/*
 * Builds COM objects from a slot table and a list of IIDs: make_vtable fills the table,
 * make_object pairs it with the IIDs, and the shared QueryInterface searches that list. References
 * are not counted, so Release frees nothing.
 */
#include "com_object.hpp"

#include <cstdlib>

namespace scripted {
namespace {

HRESULT STDMETHODCALLTYPE query_interface(Object* self, REFIID wanted, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (wanted == __uuidof(IUnknown)) {
    *out = self;
    return S_OK;
  }
  // One vtable serves all the listed interfaces, so the same pointer answers for each.
  for (const auto& known : self->interfaces) {
    if (wanted == known) {
      *out = self;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE add_ref(Object*) {
  return 2;
}

ULONG STDMETHODCALLTYPE release(Object*) {
  return 1;
}

HRESULT STDMETHODCALLTYPE not_implemented(Object*) {
  return E_NOTIMPL;
}

}  // namespace

// The size must be at least 3, as slots 0 to 2 are written unchecked; methods go in last and win
// over the defaults.
const Method* make_vtable(size_t size, std::initializer_list<std::pair<size_t, Method>> methods) {
  auto* vtable = new Method[size];
  for (size_t slot = 0; slot < size; ++slot)
    vtable[slot] = method(not_implemented);
  vtable[0] = method(query_interface);
  vtable[1] = method(add_ref);
  vtable[2] = method(release);
  for (const auto& [slot, function] : methods) {
    if (slot >= size) std::abort();
    vtable[slot] = function;
  }
  return vtable;
}

Object* make_object(const Method* vtable, std::vector<IID> interfaces) {
  auto* object = new Object;
  object->vtable = vtable;
  object->interfaces = std::move(interfaces);
  return object;
}

IID iid(const wchar_t* text) {
  IID parsed{};
  // IIDFromString needs the braces, which callers leave out.
  std::wstring braced = std::wstring(L"{") + text + L"}";
  if (FAILED(IIDFromString(braced.c_str(), &parsed))) std::abort();
  return parsed;
}

}  // namespace scripted
