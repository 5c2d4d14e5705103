/*
 * Two separate readings of the same engine error status: one says how the navigation ended, the
 * other which failure to tell the user of, if any. Both are plain switches that keep no state, and
 * a status neither switch names takes the default. A status can mean different things in the two,
 * so neither answer can be derived from the other.
 */
#include "load_failures.hpp"

namespace keel::win32 {

pages::NavigationEnd navigation_end_of(COREWEBVIEW2_WEB_ERROR_STATUS status) {
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED:
      return pages::NavigationEnd::stopped;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
      return pages::NavigationEnd::given_up;
    default:
      return pages::NavigationEnd::failed;
  }
}

std::optional<pages::LoadFailure> load_failure_of(COREWEBVIEW2_WEB_ERROR_STATUS status) {
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED:
      return std::nullopt;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
      return pages::LoadFailure::insecure_connection;
    // The host was reached, then answered with nothing the engine could show, or dropped the
    // connection before a whole answer came.
    case COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE:
    // navigation_end_of calls this same status given_up, so server_error alone does not tell that
    // the navigation failed.
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
    case COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED:
      return pages::LoadFailure::server_error;
    // Statuses not listed, such as a timeout or an unresolved host name, end here, as would values
    // a newer engine adds.
    default:
      return pages::LoadFailure::unreachable;
  }
}

}  // namespace keel::win32
