/*
 * Parses accelerator text from left to right. Each word followed by a joining plus must be a
 * modifier and sets its flag; the last word must be the key, stored under one canonical spelling
 * whatever case the page wrote. The first word that does not fit ends the parse with an error that
 * quotes the whole text.
 */
#include "menus/accelerator.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace keel::menus {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for the negative values a plain char may hold.
  for (auto& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Sets the modifier `word` names; false when it names none.
bool add_modifier(const std::string& word, Accelerator& accelerator) {
  if (word == "ctrl" || word == "control" || word == "cmdorctrl" || word == "commandorcontrol") {
    accelerator.control = true;
  } else if (word == "shift") {
    accelerator.shift = true;
  } else if (word == "alt" || word == "option") {
    accelerator.alt = true;
  } else if (word == "super" || word == "cmd" || word == "command" || word == "meta") {
    accelerator.super = true;
  } else {
    return false;
  }
  return true;
}

// The key's canonical name, or nothing for a key no accelerator may use.
std::optional<std::string> key_name(std::string_view key) {
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
  }
  std::string wanted = lower(key);
  // The length and digit tests leave stoi two digits at most, and a leading zero is refused. So
  // "f12" gives "F12", while "f25" and "f01" go on to the table and match nothing.
  if (wanted.size() >= 2 && wanted.size() <= 3 && wanted[0] == 'f' &&
      std::all_of(wanted.begin() + 1, wanted.end(), ::isdigit) && wanted[1] != '0') {
    if (std::stoi(wanted.substr(1)) <= 24) {
      std::string name(1, 'F');
      name += wanted.substr(1);
      return name;
    }
  }
  for (auto name : kAcceleratorKeyNames) {
    if (lower(name) == wanted) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  auto invalid = [&](std::string why) {
    return Error{"invalid accelerator \"" + std::string(text) + "\": " + std::move(why)};
  };
  Accelerator accelerator;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    // A "+" where the key belongs is the key itself ("Ctrl++").
    if (plus == start && plus == text.size() - 1) plus = std::string_view::npos;
    // For "Ctrl++" the first plus, at 4, ends the word "Ctrl". The next search starts at 5 and
    // finds the final plus there, so the rest, "+", is taken as the key.
    std::string_view word =
        text.substr(start, plus == std::string_view::npos ? text.npos : plus - start);
    if (plus == std::string_view::npos) {
      auto key = word == "+" ? std::optional<std::string>("Plus") : key_name(word);
      if (!key)
        return invalid(word.empty() ? "no key" : "unknown key \"" + std::string(word) + "\"");
      accelerator.key = *key;
      return accelerator;
    }
    if (!add_modifier(lower(word), accelerator)) {
      return invalid("unknown modifier \"" + std::string(word) + "\"");
    }
    // After "Ctrl+" start equals text.size(), where substr still works and gives an empty word,
    // reported as "no key".
    start = plus + 1;
  }
}

}  // namespace keel::menus
