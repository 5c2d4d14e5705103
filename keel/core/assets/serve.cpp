#include "keel/serve.hpp"

#include "assets/content_type.hpp"
#include "assets/csp.hpp"
#include "text/utf8.hpp"
#include "url/url_percent.hpp"

namespace keel {
namespace {

// The path that the request asks for, relative to the origin's root: "index.html" for the root.
std::string requested_path(std::string_view uri, std::string_view app_origin) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  // The origin must end where the path begins: "keel://localhostile/x" is another origin.
  std::string_view path;
  if (uri.starts_with(app_origin) &&
      (uri.size() == app_origin.size() || uri[app_origin.size()] == '/')) {
    path = uri.substr(app_origin.size());
  }
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = url::percent_decode(path);
  if (!text::is_valid_utf8(decoded)) decoded = text::repair_utf8(decoded);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

// "/" + the path's components. ".." stays in the key: keys only ever select an entry of the
// compiled-in table, never a file on disk, so a ".." cannot reach anything outside it.
std::string asset_key(std::string_view path) {
  std::string key;
  while (true) {
    auto end = path.find_first_of("/\\");
    auto component = path.substr(0, end);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return key.empty() ? "/" : key;
}

}  // namespace

AssetResponse serve_asset(const AssetStore& store, std::string_view request_uri,
                          std::string_view app_origin, std::string_view allow_origin,
                          const std::optional<std::string>& csp) {
  std::string path = requested_path(request_uri, app_origin);

  std::string key;
  std::optional<std::vector<uint8_t>> body;
  auto found = [&](std::string candidate) {
    key = std::move(candidate);
    body = store.get(key);
    return body.has_value();
  };
  // Short-circuiting forms each fallback key only when the one before it finds nothing.
  found(asset_key(path)) || found(asset_key(path + ".html")) ||
      found(asset_key(path + "/index.html")) || found("/index.html");
  if (!body) {
    std::string message = "asset not found: " + path;
    return {500, {{"Content-Type", "text/plain"}}, {message.begin(), message.end()}};
  }

  AssetResponse response;
  bool is_page = key.ends_with(".html");
  if (is_page) {
    std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
    if (!text::is_valid_utf8(text)) {
      std::string repaired = text::repair_utf8(text);
      body->assign(repaired.begin(), repaired.end());
    }
  }
  response.headers.push_back({"Content-Type", std::string(assets::content_type_for(path, *body))});
  if (is_page && csp) {
    response.headers.push_back(
        {"Content-Security-Policy", assets::add_csp_hashes(*csp, store.hashes_for_page(key))});
  }
  response.headers.push_back({"Access-Control-Allow-Origin", std::string(allow_origin)});
  response.body = std::move(*body);
  return response;
}

}  // namespace keel
