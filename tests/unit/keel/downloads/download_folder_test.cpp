/*
 * Checks the order in which the download folder is found: the XDG_DOWNLOAD_DIR entry of
 * user-dirs.dirs with $HOME expanded, else the home folder, else nothing when HOME is unset.
 */
#include "downloads/download_folder.hpp"

#include <gtest/gtest.h>

#include "../places/fake_environment.hpp"

namespace {

using keel::downloads::download_folder;

TEST(DownloadFolder, IsTheUsersDownloadFolderElseTheirHome) {
  FakeEnvironment environment;
  EXPECT_EQ(download_folder(environment, "dev.corvane.corvane"), std::nullopt);
  environment.variables["HOME"] = "/home/ann";
  EXPECT_EQ(download_folder(environment, "dev.corvane.corvane"), "/home/ann");
  environment.files["/home/ann/.config/user-dirs.dirs"] = "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
  EXPECT_EQ(download_folder(environment, "dev.corvane.corvane"), "/home/ann/Fetched");
}

}  // namespace
