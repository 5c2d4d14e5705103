#pragma once

#include <windows.h>
// After windows.h:
#include <eventtoken.h>
#include <wrl/client.h>

#include <functional>
#include <vector>

namespace keel::win32 {

// The event handlers one owner gave the engine, each with its registration token, removed
// when the owner says or goes: the engine then never calls a handler whose owner is gone.
class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  ~EventSubscriptions() { remove_all(); }
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;

  // Registers `handler` with `source`'s `add` method; `remove` is its pair. The engine's answer
  // when it refuses: nothing is held then.
  template <class Source, class Declaring, class Handler>
  HRESULT add(Source* source,
              HRESULT (STDMETHODCALLTYPE Declaring::*add)(Handler*, EventRegistrationToken*),
              HRESULT (STDMETHODCALLTYPE Declaring::*remove)(EventRegistrationToken),
              const Microsoft::WRL::ComPtr<Handler>& handler) {
    EventRegistrationToken token{};
    HRESULT result = (source->*add)(handler.Get(), &token);
    if (FAILED(result)) return result;
    Microsoft::WRL::ComPtr<Source> held(source);
    removals_.push_back([held, remove, token] {
      // A source that refuses to let go (a closed web view) calls nobody any more.
      (held.Get()->*remove)(token);
    });
    return S_OK;
  }

  // Removes every handler, the newest first.
  void remove_all() {
    auto removals = std::move(removals_);
    removals_.clear();
    for (auto removal = removals.rbegin(); removal != removals.rend(); ++removal)
      (*removal)();
  }

 private:
  std::vector<std::function<void()>> removals_;
};

}  // namespace keel::win32
