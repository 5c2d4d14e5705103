/*
 * Checks keel::menus::parse_accelerator from both sides: one table of texts that give an
 * Accelerator, one of texts that give a keel::Error. The variant's alternative is asserted before
 * std::get reads it, so a wrong outcome stops that test with the text shown.
 */
#include "menus/accelerator.hpp"

#include <gtest/gtest.h>

namespace {

using keel::Accelerator;

TEST(Accelerator, ReadsModifiersAndOneKeyInAnyCase) {
  struct Case {
    const char* text;
    Accelerator expected;
  };
  // The flags stand for control, shift, alt and super in that order; Command sets the last one, as
  // Super does. In "Ctrl++" the first plus separates and the second is the key, stored as "Plus".
  for (const auto& [text, expected] : std::vector<Case>{
           {"CmdOrCtrl+Shift+s", {true, true, false, false, "S"}},
           {"alt+F4", {false, false, true, false, "F4"}},
           {"Ctrl++", {true, false, false, false, "Plus"}},
           {"Super+pageup", {false, false, false, true, "PageUp"}},
           {"Command+Option+7", {false, false, true, true, "7"}},
           {"F24", {false, false, false, false, "F24"}},
           {"Control+Enter", {true, false, false, false, "Enter"}},
       }) {
    auto parsed = keel::menus::parse_accelerator(text);
    ASSERT_TRUE(std::holds_alternative<Accelerator>(parsed)) << text;
    EXPECT_EQ(std::get<Accelerator>(parsed), expected) << text;
  }
}

TEST(Accelerator, RefusesWhatNoKeyboardHas) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A single trailing plus leaves the key empty. "S+Ctrl" fails on its first part, since what
  // comes before the last part must be a modifier.
  for (const auto& [text, error] : std::vector<Case>{
           {"", "no key"},
           {"Ctrl+", "no key"},
           {"Ctrl+Hyper+A", "unknown modifier \"Hyper\""},
           {"Ctrl+F25", "unknown key \"F25\""},
           {"Ctrl+F0", "unknown key \"F0\""},
           {"Ctrl+Foo", "unknown key \"Foo\""},
           {"Ctrl+ä", "unknown key \"ä\""},
           {"S+Ctrl", "unknown modifier \"S\""},
       }) {
    auto parsed = keel::menus::parse_accelerator(text);
    ASSERT_TRUE(std::holds_alternative<keel::Error>(parsed)) << text;
    EXPECT_EQ(std::get<keel::Error>(parsed).description,
              "invalid accelerator \"" + std::string(text) + "\": " + error);
  }
}

}  // namespace
