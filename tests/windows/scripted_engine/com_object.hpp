#pragma once

// COM objects for the scripted engine, built slot by slot from the reference's slot numbers
// rather than from keel's declarations: a host that declared a method in the wrong place calls
// the wrong slot here and the tests see it.

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace scripted {

// On x86-64 Windows every COM method uses the one calling convention, so a method of any
// signature can sit in a slot as a plain function pointer taking `this` first.
using Method = void*;

template <class Function>
Method method(Function* function) {
  return reinterpret_cast<Method>(function);
}

// One engine object: its vtable, the interfaces it answers for and what it carries. Objects
// live until the process ends; a test engine has no reason to free them.
struct Object {
  const Method* vtable;
  std::vector<IID> interfaces;
  // What the object stands for: a frame's name, a request's URI, a message's source...
  std::wstring text;
  std::wstring json;
  int number = 0;
  bool flag = false;
  IUnknown* handler = nullptr;
  IUnknown* item = nullptr;
  std::string bytes;
  int second_number = 0;
  uint64_t id = 0;  // a navigation's number
  std::vector<Object*> items;
  // A download's length as its server declared it; -1 for none.
  INT64 declared_length = -1;
};

// A vtable of `size` slots: IUnknown's three, `methods` at their slots, and every other slot
// answering E_NOTIMPL.
const Method* make_vtable(size_t size, std::initializer_list<std::pair<size_t, Method>> methods);

// A new object with `vtable`, answering QueryInterface for `interfaces` and IUnknown.
Object* make_object(const Method* vtable, std::vector<IID> interfaces);

// The documented IID in its text form.
IID iid(const wchar_t* text);

// Calls the Invoke method (slot 3) of a handler that the host gave the engine.
template <class... Args>
HRESULT invoke(IUnknown* handler, Args... args) {
  using Invoke = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, Args...);
  auto vtable = *reinterpret_cast<Method**>(handler);
  return reinterpret_cast<Invoke>(vtable[3])(handler, args...);
}

}  // namespace scripted
