#pragma once

#include <wrl/client.h>

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "adopt.hpp"
#include "keel/fatal.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

template <class Method>
struct InvokeOf;
template <class Interface, class... Args>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  using Function = std::function<HRESULT(Args...)>;

  // One of the engine's handler interfaces (a single Invoke method), made from a function.
  class Handler final : public Interface {
   public:
    explicit Handler(Function function) : function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      if (!out) return E_POINTER;
      // The engine calls us through the interface it asks for, so only its own and IUnknown.
      if (iid == __uuidof(Interface) || iid == __uuidof(IUnknown)) {
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
      }
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
      ULONG left = --references_;
      if (left == 0) delete this;
      return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
      // The function may remove this handler from the engine, which then lets go of it: the
      // handler stays until the function has returned.
      Microsoft::WRL::ComPtr<Interface> self(this);
      // Nothing may unwind into the engine, which is not C++: a failure here ends the program
      // with a report, as any other failure on the loop's thread does.
      try {
        return function_(args...);
      } catch (const std::exception& error) {
        fatal(std::string("an engine event handler failed: ") + error.what());
      } catch (...) {
        fatal("an engine event handler failed with an unknown exception");
      }
    }

   private:
    ~Handler() = default;
    Function function_;
    std::atomic<ULONG> references_{1};
  };
};

// A handler object for the engine that calls `function` with Invoke's arguments. The engine
// holds its own reference for as long as it may call it.
template <class Interface, class Function>
Microsoft::WRL::ComPtr<Interface> make_handler(Function function) {
  using Invoke = InvokeOf<decltype(&Interface::Invoke)>;
  return adopt<Interface>(new
                          typename Invoke::Handler(typename Invoke::Function(std::move(function))));
}

}  // namespace keel::win32
