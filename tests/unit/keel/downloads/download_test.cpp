/*
 * Drives a Download through sequences of events and checks what is left on disk and what the
 * notice says. The tests play the engine: they get the temporary path from chosen, call written,
 * put the bytes there themselves and close with finished, after which the file has its final name
 * or is gone. A table of scripts covers whole lives, and separate tests look at moments in
 * between, such as the old file before completion. The last tests cover the wording of messages
 * and titles.
 */
#include "downloads/download.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
  // Turns a bare name into a full path, so the scripts can list plain file names while the
  // Download works with real paths.
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) { return test_files::file_bytes(path); }
  std::vector<std::string> files() const { return test_files::entry_names(folder_.path()); }

  // GoogleTest builds a new fixture for each test, so this object is shared by the scripts of one
  // test but not between tests.
  test_files::ScratchFolder folder_;
};

// One event of a download's life, as the engine and the user give them.
struct Step {
  // Both writing kinds put a file at the temporary name; engine_writes announces it to the
  // download first, another_writes does not.
  enum Kind { offer, expect, choose, engine_writes, another_writes, fail, decline } kind;
  // The name offered or chosen, or what is written at the temporary name.
  std::string text;
  // Read for expect steps only.
  uint64_t length = 0;
  // Read for fail steps only; in the others it is filler.
  Failure failure = Failure::interrupted;
};
Step offer(std::string name) {
  return {Step::offer, std::move(name), 0, Failure::interrupted};
}
Step expect(uint64_t length) {
  return {Step::expect, {}, length, Failure::interrupted};
}
Step choose(std::string name) {
  return {Step::choose, std::move(name), 0, Failure::interrupted};
}
Step engine_writes(std::string text) {
  return {Step::engine_writes, std::move(text), 0, Failure::interrupted};
}
// A file appears at the temporary name that the engine did not write.
Step another_writes(std::string text) {
  return {Step::another_writes, std::move(text), 0, Failure::interrupted};
}
Step fail(Failure failure) {
  return {Step::fail, {}, 0, failure};
}
Step decline() {
  return {Step::decline, {}, 0, Failure::interrupted};
}

using Files = std::map<std::string, std::string>;

// A script of events, then the end with `received` bytes: whether the notice says saved (none:
// no notice), the files the folder holds afterwards, and what the notice says.
struct Script {
  const char* name;
  // The folder's contents by file name, laid down before the first step.
  Files before;
  std::vector<Step> steps;
  // Passed to finished as it stands; it need not agree with the size of the text that the steps
  // write.
  uint64_t received;
  std::optional<bool> saved;
  Files after;
  // Empty when no notice is expected.
  std::string message;
};

TEST_F(Downloads, EachLifeEndsWithTheFilesAndTheNoticeItShould) {
  auto saved = [&](const char* name) { return saved_message(path(name)); };
  auto failed = [&](const char* name, Failure failure) {
    return failed_message(path(name), failure);
  };
  // Completeness is judged by the count given to finished against the length declared with expect.
  // With 100 declared, 0 and 99 end as interrupted while 100 and 101 are saved, though the file
  // holds the four bytes of "data" each time. Without a declared length there is nothing to fall
  // short of, so a count of 0 still ends in a saved file.
  const Script scripts[] = {
      {"complete_file_moved_to_the_chosen_name",
       {},
       {offer("../report.pdf"), choose("report.pdf"), engine_writes("contents")},
       8,
       true,
       {{"report.pdf", "contents"}},
       saved("report.pdf")},
      // The user agreed in the save dialog to replace the file; another's partial file stays.
      {"chosen_file_replaced_when_complete",
       {{"a.txt", "old"}, {"a.txt.part", "someone else's"}},
       {offer("a.txt"), choose("a.txt"), engine_writes("new")},
       0,
       true,
       {{"a.txt", "new"}, {"a.txt.part", "someone else's"}},
       saved("a.txt")},
      {"interrupted_leaves_nothing",
       {},
       {offer("big.iso"), choose("big.iso"), engine_writes("half"), fail(Failure::interrupted)},
       0,
       false,
       {},
       failed("big.iso", Failure::interrupted)},
      {"unwritable_leaves_nothing",
       {},
       {offer("big.iso"), choose("big.iso"), engine_writes("half"), fail(Failure::unwritable)},
       0,
       false,
       {},
       failed("big.iso", Failure::unwritable)},
      {"fewer_bytes_than_declared_is_interrupted",
       {},
       {offer("a.bin"), expect(100), choose("a.bin"), engine_writes("data")},
       99,
       false,
       {},
       failed("a.bin", Failure::interrupted)},
      {"none_received_of_declared_is_interrupted",
       {},
       {offer("a.bin"), expect(100), choose("a.bin"), engine_writes("data")},
       0,
       false,
       {},
       failed("a.bin", Failure::interrupted)},
      {"all_declared_bytes_is_complete",
       {},
       {offer("a.bin"), expect(100), choose("a.bin"), engine_writes("data")},
       100,
       true,
       {{"a.bin", "data"}},
       saved("a.bin")},
      {"more_than_declared_is_complete",
       {},
       {offer("a.bin"), expect(100), choose("a.bin"), engine_writes("data")},
       101,
       true,
       {{"a.bin", "data"}},
       saved("a.bin")},
      // The engine reports its cancellation as a failure, then the end.
      {"declined_save_dialog_saves_and_says_nothing",
       {},
       {offer("a.txt"), decline(), fail(Failure::cancelled)},
       0,
       std::nullopt,
       {},
       ""},
      // Had a file appeared at the temporary name before the engine wrote there, the engine
      // fails without writing: that file is not the download's to remove.
      {"failure_before_the_engine_wrote_removes_no_file",
       {},
       {offer("a.txt"), choose("a.txt"), another_writes("appeared meanwhile"),
        fail(Failure::unwritable)},
       0,
       false,
       {{"a.txt.part", "appeared meanwhile"}},
       failed("a.txt", Failure::unwritable)},
      {"failure_before_any_question_names_the_download_as_offered",
       {},
       {fail(Failure::interrupted)},
       0,
       false,
       {},
       failed_message("download", Failure::interrupted)},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    // The scripts share one folder, so whatever the previous one left has to go, or it would show
    // up in the comparison of files.
    for (const auto& name : files())
      fs::remove_all(path(name));
    for (const auto& [name, text] : script.before)
      write(path(name), text);
    Download download;
    // Empty until a choose step sets it, so a script's writing steps have to come after one.
    std::string partial;
    for (const auto& step : script.steps) {
      switch (step.kind) {
        case Step::offer:
          download.offer(step.text);
          break;
        case Step::expect:
          download.expect(step.length);
          break;
        case Step::choose:
          // The files from before are already in place, so the temporary name has to avoid them:
          // with a.txt.part present the download goes elsewhere and that file survives.
          partial = download.chosen(path(step.text));
          break;
        case Step::engine_writes:
          // This call is what makes the file at the temporary name the download's own, to be
          // removed if it fails later.
          download.written();
          write(partial, step.text);
          break;
        case Step::another_writes:
          // Without a call to written, a later failure has to leave this file alone.
          write(partial, step.text);
          break;
        case Step::fail:
          download.failed(step.failure);
          break;
        case Step::decline:
          download.declined();
          break;
      }
    }
    // Called even after a failure or a declined dialog, since the end is reported in those lives
    // too; what happened earlier then decides the notice.
    auto notice = download.finished(script.received);
    // Folds three outcomes into one comparison: saved, not saved, or no notice.
    EXPECT_EQ(notice ? std::optional(notice->saved) : std::nullopt, script.saved);
    EXPECT_EQ(notice ? notice->message : "", script.message);
    Files left;
    for (const auto& name : files())
      left[name] = read(path(name));
    // Comparing the whole folder catches a stray partial file as well as a missing result.
    EXPECT_EQ(left, script.after);
  }
}

TEST_F(Downloads, TheOfferedNameIsMadeSafeAndThePartialNameAvoidsAnother) {
  write(path("a.txt.part"), "someone else's");
  Download download;
  // Only the last component of the suggested path remains, so the name cannot lead out of the
  // chosen folder.
  EXPECT_EQ(download.offer("../report.pdf"), "report.pdf");
  EXPECT_EQ(download.chosen(path("report.pdf")), path("report.pdf.part"));
  Download replacing;
  replacing.offer("a.txt");
  // The plain .part name is taken by another's file, so a number goes in before the ending.
  EXPECT_EQ(replacing.chosen(path("a.txt")), path("a.txt.1.part"));
}

// The user agreed in the save dialog to replace the file; it is replaced only once complete.
TEST_F(Downloads, AFileTheUserChoseToReplaceStaysUntilTheDownloadIsComplete) {
  write(path("a.txt"), "old");
  Download download;
  download.offer("a.txt");
  auto partial = download.chosen(path("a.txt"));
  download.written();
  write(partial, "new");
  // The new bytes are so far only at the temporary name; written straight to a.txt, they would
  // have cost the user the old file if the connection broke off.
  EXPECT_EQ(read(path("a.txt")), "old");
  // No length was declared, so 0 received bytes do not count as a shortfall.
  ASSERT_TRUE(download.finished(0)->saved);
  EXPECT_EQ(read(path("a.txt")), "new");
}

TEST_F(Downloads, AFileThatCannotBeMovedIntoPlaceIsRemovedAndReported) {
  Download download;
  download.offer("a.txt");
  // A folder stands at the final name.
  fs::create_directories(path("a.txt") + "/inside");
  auto partial = download.chosen(path("a.txt"));
  download.written();
  write(partial, "data");
  // A file cannot be renamed over a folder, so the move fails here and is reported as unwritable
  // although the download itself had no failure.
  auto notice = download.finished(0);
  ASSERT_TRUE(notice);
  EXPECT_FALSE(notice->saved);
  EXPECT_EQ(notice->message, failed_message(path("a.txt"), Failure::unwritable));
  EXPECT_FALSE(fs::exists(partial));
}

// Only the last two components of the path appear, and the interrupted message leaves out the
// folder as well.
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
