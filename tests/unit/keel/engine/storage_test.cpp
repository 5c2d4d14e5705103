#include "engine/storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;

// Read-only and full folders need a file system of their own: the live tests mount them.
class StorageFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "kept");
    std::ofstream(scratch_ / "kept" / "cookies.sqlite") << "kept";
    std::ofstream(scratch_ / "a-file") << "not a folder";
  }

  test_files::ScratchFolder scratch_;
};

TEST_F(StorageFolders, AreMadeAndTriedOnceAndOnlyAFileInTheWayStopsTheEngine) {
  const std::string too_long(300, 'x');  // longer than any file system takes a name
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // below the scratch folder
    const char* error;                 // the start of the error; none when the engine can start
    const char* said;                  // the start of the one warning; none when all is well
  };
  const Case cases[] = {
      {"existing", {"kept", "kept"}, nullptr, nullptr},
      {"missing", {"new/data", "new/cache"}, nullptr, nullptr},
      {"below_a_file", {"kept", "a-file/cache"}, "cannot make the folder a-file/cache: ", nullptr},
      {"a_file", {"a-file", "kept"}, "cannot make the folder a-file: ", nullptr},
      {"not_makeable", {"kept", too_long, "new"}, nullptr, "cannot make the folder x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> folders;
    for (const auto& folder : c.folders)
      folders.push_back((scratch_ / folder).string());
    ::testing::internal::CaptureStderr();
    auto error = keel::engine::check_storage(folders);
    std::string said = ::testing::internal::GetCapturedStderr();
    auto named = [&](std::string text) {
      auto slash = text.find("folder ") + 7;
      return text.insert(slash, (scratch_.path() / "").string());
    };
    if (c.error) {
      ASSERT_TRUE(error);
      EXPECT_TRUE(error->description.starts_with(named(c.error))) << error->description;
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(error, std::nullopt);
    }
    if (c.said) {
      EXPECT_TRUE(said.starts_with("keel: " + named(c.said))) << said;
      EXPECT_TRUE(
          said.ends_with(": website data and permission answers are kept for this run only\n"))
          << said;
      EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    if (!c.error && !c.said) {
      for (const auto& folder : folders)
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    // Nothing is left behind, and what was there stays.
    EXPECT_EQ(test_files::entry_names(scratch_ / "kept"),
              std::vector<std::string>{"cookies.sqlite"});
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "a-file"));
  }
}

}  // namespace
