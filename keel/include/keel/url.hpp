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

  // The URL API's setters: they change the URL as far as `value` is valid and ignore the
  // rest, so a host with a bad port still replaces the old host. set_host also takes a port
  // after ":"; set_hostname refuses a value with one.
  void set_host(std::string_view value);
  void set_hostname(std::string_view value);

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlParser;

  void replace_host(std::string_view value, bool with_port);

  // Every component lives in the one serialised string; offsets mark the components, as in
  // scheme ":" ["//" [username [":" password] "@"] hostname [":" port]] ["/."] pathname
  //   ["?" query] ["#" fragment]
  // "/." keeps a host-less path that begins with "//" from reading back as a host.
  std::string href_;
  uint32_t protocol_end_ = 0;    // after ":"
  uint32_t username_end_ = 0;    // the username begins after "//"
  uint32_t host_start_ = 0;      // after "@", or after "//" without credentials
  uint32_t host_end_ = 0;        // a port follows as ":" and digits up to port_end_
  uint32_t port_end_ = 0;        // equal to host_end_ without a port
  uint32_t pathname_start_ = 0;  // past "/." when there is one
  uint32_t search_start_ = 0;    // at "?", or equal to hash_start_ without a query
  uint32_t hash_start_ = 0;      // at "#", or href_.size() without a fragment
  bool has_host_ = false;        // a present host may still be empty
  bool has_opaque_path_ = false;
};

}  // namespace keel
