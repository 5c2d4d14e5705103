/*
 * Adds a NavigationStarting handler that asks window::top_level_navigation_allowed about each
 * address it can read and cancels the navigation when the answer is no. The handler itself keeps
 * no state; its registration goes into `handlers`, together with the call that removes it.
 */
#include "navigation_policy.hpp"

#include "com_callback.hpp"
#include "engine_text.hpp"
#include "window/top_level_navigation.hpp"

namespace keel::win32 {

HRESULT keep_top_level_navigations_to_the_rule(ICoreWebView2* webview,
                                               EventSubscriptions& handlers) {
  // The web view's own NavigationStarting is its top document's; an iframe's come to its frame.
  return handlers.add(webview, &ICoreWebView2::add_NavigationStarting,
                      &ICoreWebView2::remove_NavigationStarting,
                      make_handler<ICoreWebView2NavigationStartingEventHandler>(
                          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                            EngineText address;
                            if (!args || FAILED(args->get_Uri(address.put()))) return S_OK;
                            if (!window::top_level_navigation_allowed(address.utf8()))
                              args->put_Cancel(TRUE);
                            // S_OK only says that the event was handled; it is put_Cancel that
                            // stops the navigation.
                            return S_OK;
                          }));
}

}  // namespace keel::win32
