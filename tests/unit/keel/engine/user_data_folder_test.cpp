/*
 * Checks how the folder for the engine's data is built from the local application data folder and
 * the identifier, and which identifiers are refused because they cannot name one Windows folder.
 */
#include "engine/user_data_folder.hpp"

#include <gtest/gtest.h>

namespace keel::engine {
namespace {

TEST(UserDataFolder, BelowTheIdentifiersFolder) {
  auto folder = user_data_folder("C:\\Users\\a\\AppData\\Local", "com.example.corvane");
  ASSERT_TRUE(std::holds_alternative<std::string>(folder));
  EXPECT_EQ(std::get<std::string>(folder),
            "C:\\Users\\a\\AppData\\Local\\com.example.corvane\\EBWebView");
  // The trailing backslash on the local folder is not doubled.
  EXPECT_EQ(std::get<std::string>(user_data_folder("D:\\Local\\", "app")),
            "D:\\Local\\app\\EBWebView");
}

TEST(UserDataFolder, RefusesIdentifiersThatNameNoSingleFolder) {
  using namespace std::string_view_literals;
  // Device names are refused in either case and with an extension, as Nul and con.app show. The sv
  // suffix keeps the embedded null; a plain literal would end there and pass as the valid name
  // "a".
  for (std::string_view identifier : std::initializer_list<std::string_view>{
           "",    ".",       "..",  "a\\b", "a/b",    "..\\evil",  "C:evil",
           "a*",  "a?",      "a|b", "a<b",  "a\"b",   "trailing.", "trailing ",
           "CON", "con.app", "Nul", "COM1", "lpt9.x", "a\0b"sv,    "tab\there"}) {
    auto folder = user_data_folder("C:\\Local", identifier);
    ASSERT_TRUE(std::holds_alternative<Error>(folder)) << identifier;
    EXPECT_NE(std::get<Error>(folder).description.find("cannot name a folder"), std::string::npos);
  }
  // Near misses that must pass: CONSOLE merely begins with a device name, COM10 lies beyond COM1
  // to COM9, and inner dots and spaces are allowed where trailing ones are not.
  for (std::string_view identifier : {"CONSOLE", "COM10", "a.b.c", "Corvane Desktop"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(user_data_folder("C:\\Local", identifier)))
        << identifier;
  }
}

TEST(UserDataFolder, UnknownLocalFolderIsAnError) {
  auto folder = user_data_folder("", "app");
  ASSERT_TRUE(std::holds_alternative<Error>(folder));
  EXPECT_NE(std::get<Error>(folder).description.find("unknown"), std::string::npos);
}

}  // namespace
}  // namespace keel::engine
