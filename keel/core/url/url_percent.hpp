#pragma once

#include <array>
#include <string>
#include <string_view>

namespace keel::url {

// The ASCII code points a component percent-encodes; non-ASCII is always encoded.
struct EncodeSet {
  std::array<bool, 128> ascii{};

  constexpr bool contains(char c) const {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || ascii[byte];
  }
};

constexpr EncodeSet with(EncodeSet set, std::string_view more) {
  for (char c : more)
    set.ascii[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr EncodeSet c0_control_set() {
  EncodeSet set;
  for (int c = 0; c < 0x20; ++c)
    set.ascii[c] = true;
  set.ascii[0x7f] = true;
  return set;
}

inline constexpr EncodeSet kC0ControlSet = c0_control_set();
inline constexpr EncodeSet kFragmentSet = with(kC0ControlSet, " \"<>`");
inline constexpr EncodeSet kQuerySet = with(kC0ControlSet, " \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = with(kQuerySet, "'");
inline constexpr EncodeSet kPathSet = with(kQuerySet, "?^`{}");
inline constexpr EncodeSet kUserinfoSet = with(kPathSet, "/:;=@[\\]|");

// Appends `text` to `out` with the code points of `set` percent-encoded as UTF-8. Ill-formed
// UTF-8 reads as U+FFFD, one for each maximal ill-formed run, as a UTF-8 decoder would.
void percent_encode(std::string& out, std::string_view text, const EncodeSet& set);

// Replaces each "%" and two hex digits by the byte they name; other text is kept as is.
std::string percent_decode(std::string_view text);

}  // namespace keel::url
