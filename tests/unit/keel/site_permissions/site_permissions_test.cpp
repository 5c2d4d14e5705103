/*
 * Tests the store that keeps permission answers in a file from one run to the next, and the
 * prompts that produce those answers. The constructor reads the file, remember() updates the
 * answers in memory and on disk, and settle_prompt() turns the outcome of a prompt into a grant or
 * a refusal. Most of the cases are about trouble with the file: damaged content, a folder that
 * cannot be made, or no folder at all. Standard error is captured around these calls because
 * warnings go there.
 */
#include "site_permissions/site_permissions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "site_permissions/policy.hpp"
#include "site_permissions/texts.hpp"
#include "test_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace keel::site_permissions;

class SitePermissionsFile : public ::testing::Test {
 protected:
  fs::path file() const { return folder_ / "permissions.json"; }

  test_files::ScratchFolder scratch_;
  // Only the path is set here and nothing is created, so a test can start without the folder or
  // put a plain file in its place. It must stay below scratch_, from which it is initialised.
  const fs::path folder_ = scratch_ / "data";
};

TEST_F(SitePermissionsFile, AnswersAreKeptForTheNextRunAndNoTemporaryFileStays) {
  {
    SitePermissions first(folder_.string());  // no folder yet
    EXPECT_EQ(first.answers(), Answers{});
    EXPECT_EQ(first.remember("https://app.example.com", {Capability::notifications}, true),
              std::nullopt);
  }
  // The first object is gone by now, so the answer can only have come from the file.
  SitePermissions second(folder_.string());
  EXPECT_EQ(second.answers(),
            (Answers{{"https://app.example.com", {{Capability::notifications, true}}}}));
  // One entry means that permissions.json is alone in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(SitePermissionsFile, AMalformedFileIsSetAsideWithAWarningAndReplacedAtTheNextAnswer) {
  fs::create_directories(folder_);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the constructor reads it.
  std::ofstream(file()) << "{\"version\": 1, \"origins\": {";
  ::testing::internal::CaptureStderr();
  SitePermissions permissions(folder_.string());
  std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(permissions.answers(), Answers{});
  EXPECT_NE(warning.find(file().string()), std::string::npos) << warning;
  // An empty result means that the write succeeded; a failed one returns the reason.
  EXPECT_EQ(permissions.remember("https://a.example", {Capability::camera}, false), std::nullopt);
  EXPECT_EQ(parse_answers(test_files::file_bytes(file())).answers,
            (Answers{{"https://a.example", {{Capability::camera, false}}}}));
}

// What the user had may still be read by hand or by a later version: it is kept byte for byte
// until an answer replaces it.
TEST_F(SitePermissionsFile, ACorruptFileIsSaidOnceAndStaysAsItWasUntilANewAnswer) {
  // An empty file, one cut short, and binary data. The last begins with a NUL, so its length is
  // given: 1 + 1 + 6 + 1 = 9 bytes.
  const std::string texts[] = {"", "{\"version\": 1, \"origins\": {\"https://a.exa",
                               std::string("\0\x89SQLite\xff", 9)};
  for (const auto& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    fs::create_directories(folder_);
    std::ofstream(file(), std::ios::binary) << text;
    ::testing::internal::CaptureStderr();
    SitePermissions permissions(folder_.string());
    // The empty braces stand for a prompt closed without an answer. That refuses the camera but
    // writes nothing, so the file must keep its bytes and loading it accounts for the only line of
    // warning.
    EXPECT_FALSE(settle_prompt(permissions, "https://a.example", {Capability::camera}, {}));
    std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::ranges::count(warning, '\n'), 1) << warning;
    EXPECT_EQ(permissions.answers(), Answers{});
    EXPECT_EQ(test_files::file_bytes(file()), text);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  }
}

TEST_F(SitePermissionsFile, AnUnwritableFolderKeepsTheAnswerForThisRunAndSaysWhy) {
  // A file stands where the folder should be.
  std::ofstream(folder_.string()) << "not a folder";
  SitePermissions permissions(folder_.string());
  // True here means that an error came back, not that the camera was granted. The answer is held
  // in memory all the same, as the next line checks.
  EXPECT_TRUE(permissions.remember("https://a.example", {Capability::camera}, true));
  EXPECT_EQ(permissions.answers(), (Answers{{"https://a.example", {{Capability::camera, true}}}}));
  fs::remove(folder_);
}

// The one text for both platforms; Windows said it alone before, and Linux did not check.
TEST_F(SitePermissionsFile, WithoutADataFolderNothingIsKeptAndThatIsSaidOnce) {
  ::testing::internal::CaptureStderr();
  // Takes either the data folder or the error that says why there is none.
  auto kept = kept_answers(keel::Error{"no data folder for this user"});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "keel: no data folder for this user: permission answers cannot be kept, so pages are "
            "refused the camera, microphone and notifications\n");
  EXPECT_EQ(kept, std::nullopt);
  // The policy functions read a null pointer as "no answer can be kept" and refuse, so the missing
  // store has to reach them as null.
  EXPECT_EQ(answers_of(nullptr), nullptr);

  auto folder = kept_answers(folder_.string());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->remember("https://app.example.com", {Capability::camera}, true), std::nullopt);
  EXPECT_TRUE(fs::exists(file()));
}

TEST_F(SitePermissionsFile, APromptsAnswerIsKeptAndOneClosedUnansweredRefusesOnlyThisOnce) {
  struct Case {
    std::optional<bool> answer;
    bool granted;
    Answers kept;
  };
  // A closed prompt differs from a denied one only in what is kept: with no stored answer, the
  // same request can be asked again.
  const Case cases[] = {
      {true, true, {{"https://a.example", {{Capability::camera, true}}}}},
      {false, false, {{"https://a.example", {{Capability::camera, false}}}}},
      {std::nullopt, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? (*c.answer ? "allowed" : "denied") : "closed");
    // Without this, the denial stored by the second case would be read back in the third, which
    // expects no answers.
    fs::remove_all(folder_);
    SitePermissions permissions(folder_.string());
    EXPECT_EQ(settle_prompt(permissions, "https://a.example", {Capability::camera}, c.answer),
              c.granted);
    EXPECT_EQ(permissions.answers(), c.kept);
    EXPECT_EQ(SitePermissions(folder_.string()).answers(), c.kept);  // what the next run reads
  }
}

TEST_F(SitePermissionsFile, AnAnswerThatCannotBeWrittenStillCountsWithAWarning) {
  std::ofstream(folder_.string()) << "not a folder";
  SitePermissions permissions(folder_.string());
  ::testing::internal::CaptureStderr();
  // Unlike remember(), this returns the grant itself, so a failed write still gives true and only
  // the warning tells of it.
  EXPECT_TRUE(settle_prompt(permissions, "https://a.example", {Capability::camera}, true));
  std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("holds for this run only"), std::string::npos) << warning;
  fs::remove(folder_);
}

struct PromptCase {
  Request request;
  const char* question;
};

class Prompts : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompts, NameTheSiteAndWhatItWants) {
  auto prompt = prompt_for("Corvane", "https://app.example.com", GetParam().request);
  EXPECT_EQ(prompt.question, GetParam().question);
  EXPECT_EQ(prompt.detail, "Corvane remembers your answer for this site.");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Prompts,
    ::testing::Values(
        PromptCase{{Capability::notifications}, "Allow app.example.com to show notifications?"},
        PromptCase{{Capability::camera}, "Allow app.example.com to use your camera?"},
        PromptCase{{Capability::microphone}, "Allow app.example.com to use your microphone?"},
        PromptCase{{Capability::camera, Capability::microphone},
                   "Allow app.example.com to use your camera and microphone?"}));

TEST(PromptSite, KeepsAPortThatIsNotTheDefault) {
  // Port 8080 is not the default for http. Dropping it would make two sites on one host look the
  // same in the question.
  EXPECT_EQ(prompt_for("Corvane", "http://127.0.0.1:8080", {Capability::camera}).question,
            "Allow 127.0.0.1:8080 to use your camera?");
}

}  // namespace
