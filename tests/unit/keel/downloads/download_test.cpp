#include "downloads/download.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "downloads/texts.hpp"
#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;
using keel::downloads::Download;
using keel::downloads::failed_message;
using keel::downloads::Failure;
using keel::downloads::notice_title;
using keel::downloads::saved_message;

class Downloads : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) { return test_files::file_bytes(path); }
  std::vector<std::string> files() const { return test_files::entry_names(folder_.path()); }

  test_files::ScratchFolder folder_;
};

TEST_F(Downloads, ACompleteFileIsMovedToTheChosenName) {
  Download download;
  EXPECT_EQ(download.offer("../report.pdf"), "report.pdf");
  auto partial = download.chosen(path("report.pdf"));
  EXPECT_EQ(partial, path("report.pdf.part"));
  download.written();
  write(partial, "contents");
  EXPECT_EQ(files(), std::vector<std::string>{"report.pdf.part"});

  auto notice = download.finished(8);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->saved);
  EXPECT_EQ(notice->file_path, path("report.pdf"));
  EXPECT_EQ(notice->message, saved_message(path("report.pdf")));
  EXPECT_EQ(files(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read(path("report.pdf")), "contents");
}

// The user agreed in the save dialog to replace the file; it is replaced only once complete.
TEST_F(Downloads, AFileTheUserChoseToReplaceStaysUntilTheDownloadIsComplete) {
  write(path("a.txt"), "old");
  write(path("a.txt.part"), "someone else's");
  Download download;
  download.offer("a.txt");
  auto partial = download.chosen(path("a.txt"));
  EXPECT_EQ(partial, path("a.txt.1.part"));
  download.written();
  write(partial, "new");
  EXPECT_EQ(read(path("a.txt")), "old");
  ASSERT_TRUE(download.finished(0)->saved);
  EXPECT_EQ(read(path("a.txt")), "new");
  EXPECT_EQ(read(path("a.txt.part")), "someone else's");
}

TEST_F(Downloads, AFailedDownloadLeavesNothingAndSaysWhy) {
  for (auto failure : {Failure::interrupted, Failure::unwritable}) {
    Download download;
    download.offer("big.iso");
    auto partial = download.chosen(path("big.iso"));
    download.written();
    write(partial, "half");
    download.failed(failure);
    auto notice = download.finished(0);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->saved);
    EXPECT_EQ(notice->message, failed_message(path("big.iso"), failure));
    EXPECT_EQ(files(), std::vector<std::string>{});
  }
}

TEST_F(Downloads, FewerBytesThanTheServerDeclaredAreAnInterruptedDownload) {
  for (uint64_t received : {uint64_t{0}, uint64_t{99}, uint64_t{100}, uint64_t{101}}) {
    Download download;
    download.offer("a.bin");
    download.expect(100);
    auto partial = download.chosen(path("a.bin"));
    download.written();
    write(partial, "data");
    auto notice = download.finished(received);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->saved, received >= 100) << received;
    EXPECT_EQ(files(),
              received >= 100 ? std::vector<std::string>{"a.bin"} : std::vector<std::string>{})
        << received;
    fs::remove(path("a.bin"));
  }
}

TEST_F(Downloads, ADeclinedSaveDialogSavesNothingAndSaysNothing) {
  Download download;
  download.offer("a.txt");
  download.declined();
  // The engine reports its cancellation as a failure, then the end.
  download.failed(Failure::cancelled);
  EXPECT_EQ(download.finished(0), std::nullopt);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// Had a file appeared at the temporary name before the engine wrote there, the engine fails
// without writing: that file is not the download's to remove.
TEST_F(Downloads, AFailureBeforeTheEngineWroteRemovesNoFile) {
  Download download;
  download.offer("a.txt");
  auto partial = download.chosen(path("a.txt"));
  write(partial, "appeared meanwhile");
  download.failed(Failure::unwritable);
  EXPECT_FALSE(download.finished(0)->saved);
  EXPECT_EQ(read(partial), "appeared meanwhile");
}

TEST_F(Downloads, AFailureBeforeAnyQuestionNamesTheDownloadAsOffered) {
  Download unnamed;
  unnamed.failed(Failure::interrupted);
  EXPECT_EQ(unnamed.finished(0)->message, failed_message("download", Failure::interrupted));
}

TEST_F(Downloads, AFileThatCannotBeMovedIntoPlaceIsRemovedAndReported) {
  Download download;
  download.offer("a.txt");
  // A folder stands at the final name.
  fs::create_directories(path("a.txt") + "/inside");
  auto partial = download.chosen(path("a.txt"));
  download.written();
  write(partial, "data");
  auto notice = download.finished(0);
  ASSERT_TRUE(notice);
  EXPECT_FALSE(notice->saved);
  EXPECT_EQ(notice->message, failed_message(path("a.txt"), Failure::unwritable));
  EXPECT_FALSE(fs::exists(partial));
}

TEST(DownloadTexts, NameTheFileAndItsFolder) {
  EXPECT_EQ(saved_message("/home/ann/Downloads/a.pdf"),
            "\u201ca.pdf\u201d was saved in \u201cDownloads\u201d.");
  EXPECT_EQ(failed_message("/home/ann/Downloads/a.pdf", Failure::unwritable),
            "\u201ca.pdf\u201d could not be saved in \u201cDownloads\u201d.");
  EXPECT_EQ(failed_message("/home/ann/Downloads/a.pdf", Failure::interrupted),
            "\u201ca.pdf\u201d could not be downloaded: the connection broke off before the file "
            "was complete.");
}

TEST(DownloadTexts, TitleTheNoticeWithTheProductAndWhatHappened) {
  EXPECT_EQ(notice_title("Corvane", true), "Corvane – Download complete");
  EXPECT_EQ(notice_title("Corvane", false), "Corvane – Download failed");
}

}  // namespace
