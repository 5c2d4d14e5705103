/*
 * Serves the application's own URI scheme to WebKit. register_app_scheme installs answer as the
 * handler, which takes each body, status and header list from serve_asset. The allowed origin
 * travels on the web view: set_creation_origin stores it there and allowed_origin reads it back,
 * so it must be set before the first request that depends on it.
 */
#include "app_scheme.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/window_url.hpp"
#include "keel/app_origin.hpp"
#include "keel/serve.hpp"

namespace keel::gtk {
namespace {

constexpr char kCreationOrigin[] = "keel-creation-origin";

std::string allowed_origin(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // Null both for a request without a view and for a view with no origin stored.
  const char* origin =
      view ? static_cast<const char*>(g_object_get_data(G_OBJECT(view), kCreationOrigin)) : nullptr;
  return assets::allowed_origin_recorded(origin ? std::optional<std::string_view>(origin)
                                                : std::nullopt);
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const Context*>(data);
  AssetResponse served =
      serve_asset(context.assets, webkit_uri_scheme_request_get_uri(request), kAppOrigin,
                  allowed_origin(request), context.config.app.security.csp);

  // The body moves into the stream without a copy.
  auto* body = new std::vector<uint8_t>(std::move(served.body));
  // The GBytes owns the vector from here and deletes it with its last reference, which may be
  // after this function returns, while WebKit still reads the stream.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer owned) { delete static_cast<std::vector<uint8_t>*>(owned); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), nullptr);

  // Only headers set as HTTP headers reach the page's Response.headers; the content type is set
  // on its own as well because WebKit picks the document's MIME type from that.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& header : served.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
    // Header names are case-insensitive, hence the comparison without case.
    if (g_ascii_strcasecmp(header.name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, header.value.c_str());
    }
  }
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response, headers);

  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only this function's own references; whatever still needs the objects holds its own.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const Context& context) {
  std::string scheme(kAppScheme);
  // WebKit keeps this pointer for later requests and nothing is released through it, so the
  // context must outlive them. The cast only satisfies the gpointer parameter, as answer reads the
  // context as const.
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), answer,
                                         const_cast<Context*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // Lets cross-origin requests to the scheme be made under CORS, where the allowed origin matters.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void set_creation_origin(WebKitWebView* view, const WindowUrl& url) {
  std::string origin = assets::allowed_origin_for(url);
  // The view owns this copy and frees it when the value is replaced or the view is destroyed.
  g_object_set_data_full(G_OBJECT(view), kCreationOrigin, g_strdup(origin.c_str()), g_free);
}

}  // namespace keel::gtk
