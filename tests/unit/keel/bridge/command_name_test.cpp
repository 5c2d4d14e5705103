/*
 * Checks how a command name is read from its JSON text, and the escaping that quotes a refused
 * name in an error. A name comes back whole and decoded, or empty with an error that says why; it
 * is never shortened to fit.
 */
#include "bridge/command_name.hpp"

#include <gtest/gtest.h>

namespace {

using keel::bridge::kMaxCommandNameBytes;
using keel::bridge::read_command_name;

// json_text is the raw JSON with its quotes. One of the two expected strings is empty in each
// case.
struct NameCase {
  const char* name;
  std::string json_text;
  std::string expected_name;
  std::string expected_error;
};

class CommandNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommandNames, AreReadWholeOrRefused) {
  const auto& c = GetParam();
  auto read = read_command_name(c.json_text);
  EXPECT_EQ(read.name, c.expected_name);
  EXPECT_EQ(read.error, c.expected_error);
}

// The limit is inclusive: 256 bytes are accepted, and one more "b" is refused. The error then
// quotes the first 80 characters, the opening quote and 79 letters, before the dots.
const std::string kLongest(kMaxCommandNameBytes, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, CommandNames,
    ::testing::Values(
        NameCase{"plain", R"("greet")", "greet", ""},
        NameCase{"plugin_key", R"("plugin:window|title")", "plugin:window|title", ""},
        NameCase{"escaped_characters", R"("gr\u00fc\"\\")", "gr\xc3\xbc\"\\", ""},
        NameCase{"paired_surrogates", R"("\ud83d\ude00")", "\xf0\x9f\x98\x80", ""},
        NameCase{"longest", "\"" + kLongest + "\"", kLongest, ""},
        NameCase{"nul", R"("greet\u0000x")", "",
                 R"(the command name "greet\u0000x" holds a NUL character)"},
        NameCase{"lone_high_surrogate", R"("greet\ud800")", "",
                 R"(the command name "greet\ud800" is not well-formed Unicode text)"},
        NameCase{"lone_low_surrogate", R"("\udc00greet")", "",
                 R"(the command name "\udc00greet" is not well-formed Unicode text)"},
        NameCase{"invalid_utf8", "\"gr\xff\"", "",
                 R"(the command name "gr\xff" is not well-formed Unicode text)"},
        NameCase{"empty", R"("")", "", "the command name is empty"},
        NameCase{"not_a_string", "5", "", "the command name 5 is not well-formed Unicode text"},
        NameCase{"control_bytes_quoted_safely", "\"a\nb\"", "",
                 R"(the command name "a\x0ab" is not well-formed Unicode text)"},
        NameCase{"too_long", "\"" + kLongest + "b\"", "",
                 "the command name \"" + std::string(79, 'a') + "... is longer than 256 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Escaped, KeepsPrintableAsciiAndCutsLongText) {
  EXPECT_EQ(keel::bridge::escaped("a b~", 10), "a b~");
  // Three bytes grow to twelve characters without a cut at 10, so the limit counts input bytes and
  // not the escaped output.
  EXPECT_EQ(keel::bridge::escaped(std::string("\0\x7f\x80", 3), 10), "\\x00\\x7f\\x80");
  // The dots come on top of the limit of 3.
  EXPECT_EQ(keel::bridge::escaped("abcdef", 3), "abc...");
}

}  // namespace
