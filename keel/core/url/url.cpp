#include "keel/url.hpp"

#include "url/url_scheme.hpp"

namespace keel {

std::string_view Url::protocol() const {
  return std::string_view(href_).substr(0, protocol_end_);
}

std::string_view Url::username() const {
  if (!has_host_) return {};
  return std::string_view(href_).substr(protocol_end_ + 2, username_end_ - protocol_end_ - 2);
}

std::string_view Url::password() const {
  // A username alone is followed by "@", not ":", and so has no password.
  if (username_end_ == host_start_ || href_[username_end_] != ':') return {};
  // The 2 taken off is the ":" before and the "@" after: 13 - 9 - 2 leaves "pw".
  return std::string_view(href_).substr(username_end_ + 1, host_start_ - username_end_ - 2);
}

std::string_view Url::host() const {
  return std::string_view(href_).substr(host_start_, port_end_ - host_start_);
}

std::string_view Url::hostname() const {
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::port() const {
  if (port_end_ == host_end_) return {};
  return std::string_view(href_).substr(host_end_ + 1, port_end_ - host_end_ - 1);
}

std::string_view Url::pathname() const {
  return std::string_view(href_).substr(pathname_start_, search_start_ - pathname_start_);
}

std::string_view Url::search() const {
  // A lone "?" reads as no search at all.
  if (hash_start_ - search_start_ <= 1) return {};
  return std::string_view(href_).substr(search_start_, hash_start_ - search_start_);
}

std::string_view Url::hash() const {
  if (href_.size() - hash_start_ <= 1) return {};
  return std::string_view(href_).substr(hash_start_);
}

bool Url::has_opaque_path() const {
  return has_opaque_path_;
}

bool Url::is_special() const {
  return url::is_special(url::classify_scheme(scheme()));
}

std::string Url::origin() const {
  url::Scheme kind = url::classify_scheme(scheme());
  if (kind == url::Scheme::other && scheme() == "blob") {
    // A blob URL belongs to the web origin of the URL it wraps.
    auto inner = Url::parse(pathname());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
      return inner->origin();
    }
    return "null";
  }
  if (kind == url::Scheme::other || kind == url::Scheme::file) return "null";
  std::string origin(protocol());
  origin += "//";
  origin += host();
  return origin;
}

}  // namespace keel
