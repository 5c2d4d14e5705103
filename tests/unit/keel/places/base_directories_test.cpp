#include <gtest/gtest.h>

#include "fake_environment.hpp"
#include "places/base_directories.hpp"

namespace {

// Every name pages may give has an answer by each platform's conventions.
TEST(BaseDirectories, EachConventionKnowsEveryName) {
  FakeEnvironment env;
  for (auto name : keel::places::kBaseDirectoryNames) {
    for (auto style :
         {keel::places::paths::PathStyle::posix, keel::places::paths::PathStyle::windows}) {
      auto found = keel::places::base_directory(name, env, "app", style);
      if (auto* error = std::get_if<keel::Error>(&found)) {
        EXPECT_FALSE(error->description.starts_with("unknown directory")) << name;
      }
    }
  }
}

}  // namespace
