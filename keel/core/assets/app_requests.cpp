/*
 * Sorts requests by host first and by full origin second, and supplies fixed parts of the answers.
 */
#include "assets/app_requests.hpp"

#include "keel/url.hpp"

namespace keel::assets {

AppRequest classify_app_request(std::string_view uri, std::string_view app_origin) {
  auto request = Url::parse(uri);
  auto app = Url::parse(app_origin);
  if (!request || !app || request->hostname() != app->hostname()) return AppRequest::network;
  // The origins are compared as text, so `app_origin` must be spelt as Url::origin() writes it, or
  // the app's own requests are refused.
  return request->origin() == app_origin ? AppRequest::serve : AppRequest::refuse;
}

AssetResponse refusal() {
  AssetResponse refused;
  refused.status = 404;
  return refused;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    default:
      return "Internal Server Error";
  }
}

}  // namespace keel::assets
