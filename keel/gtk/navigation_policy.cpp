/*
 * Checks each navigation action of a web view against the shared rule for top-level addresses, and
 * drops those that the rule refuses. The page already shown then stays.
 */
#include "navigation_policy.hpp"

#include "window/top_level_navigation.hpp"

namespace keel::gtk {

void keep_top_level_navigations_to_the_rule(WebKitWebView* view) {
  // Navigation actions are the main frame's; an iframe's and a new window's come as others.
  g_signal_connect(view, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer) -> gboolean {
                     // FALSE leaves the decision to WebKit's default handler, both for other kinds
                     // of decision and for addresses that the rule allows.
                     if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                     WebKitNavigationAction* action =
                         webkit_navigation_policy_decision_get_navigation_action(
                             WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                     const char* address =
                         webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                     if (window::top_level_navigation_allowed(address ? address : "")) return FALSE;
                     webkit_policy_decision_ignore(decision);
                     // TRUE ends the signal here, so that the default handler does not decide
                     // again.
                     return TRUE;
                   }),
                   nullptr);
}

}  // namespace keel::gtk
