#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keel::url {

// Whether a domain's last label is a number, which makes the whole domain an IPv4 address.
bool ends_in_number(std::string_view domain);

// Dotted IPv4 forms, each part decimal, octal ("0" prefix) or hex ("0x" prefix); the last part
// fills the remaining bytes, as in "127.1".
std::optional<uint32_t> parse_ipv4(std::string_view text);
void append_ipv4(std::string& out, uint32_t address);

using Ipv6Address = std::array<uint16_t, 8>;

// The text between the brackets of an IPv6 host.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);
// Lower-case hex pieces with the first longest run of two or more zero pieces as "::".
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace keel::url
