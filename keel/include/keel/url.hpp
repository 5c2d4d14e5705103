#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keel {

// A URL parsed by the WHATWG URL Standard. Accessors mean what the browsers' URL API means.
class Url {
 public:
  // Parses `input` against `base` (when given); nothing when the input is not a valid URL.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

  std::string_view href() const { return href_; }
  std::string origin() const;         // serialised origin; "null" when opaque
  std::string_view protocol() const;  // scheme followed by ":"
  std::string_view username() const;
  std::string_view password() const;
  std::string_view host() const;  // hostname, then ":" and the port when there is one
  std::string_view hostname() const;
  std::string_view port() const;
  std::string_view pathname() const;
  std::string_view search() const;  // "" or "?" followed by the query
  std::string_view hash() const;    // "" or "#" followed by the fragment

  std::string_view scheme() const { return protocol().substr(0, protocol().size() - 1); }
  bool has_opaque_path() const;
  bool is_special() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  // All components live in one serialised string; offsets mark their ends, as in href:
  // scheme ":" ["//" username [":" password] "@"] host [":" port] pathname ["?" query] ["#" frag]
  std::string href_;
  uint32_t protocol_end_ = 0;  // after ":"
  uint32_t username_start_ = 0, username_end_ = 0;
  uint32_t password_start_ = 0, password_end_ = 0;
  uint32_t host_start_ = 0, host_end_ = 0;
  uint32_t port_start_ = 0, port_end_ = 0;  // digits only
  uint32_t pathname_start_ = 0;
  uint32_t search_start_ = 0;  // at "?" or equal to hash_start_ when there is no query
  uint32_t hash_start_ = 0;    // at "#" or href_.size() when there is no fragment
  bool has_opaque_path_ = false;
  bool has_host_ = false;  // a present host may still be empty
};

}  // namespace keel
