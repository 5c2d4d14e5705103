// Downloads in the real web engine, the desktop's save dialog answered by the test in place of
// a user, and the desktop's default handlers replaced by one that records what it is given.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "downloads/texts.hpp"
#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "recording_handler.hpp"
#include "test_files.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using keel::downloads::failed_message;
using keel::downloads::Failure;
using keel::downloads::saved_message;

namespace {

fs::path home() {
  return std::getenv("HOME");
}

fs::path downloads() {
  return home() / "Downloads";
}

fs::path opened_record() {
  return home() / "opened.txt";
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The user's download folder, and a recorder as the desktop's handler for text files and
// folders.
void prepare_desktop() {
  fs::create_directories(downloads());
  fs::create_directories(std::getenv("XDG_CONFIG_HOME"));
  std::ofstream(fs::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  live::install_recording_handler(opened_record(), {"text/plain", "inode/directory"});
}

std::string attachment(const std::string& file_name, const std::string& body,
                       size_t declared_length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
         "Content-Disposition: attachment; filename=\"" +
         file_name + "\"\r\nContent-Length: " + std::to_string(declared_length) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string click_link(const std::string& path) {
  return "const a = document.createElement('a'); a.href = '" + path +
         "'; document.body.append(a); a.click();";
}

// The notice at a download's end once it shows: its text and its window's title.
nlohmann::json shown_notice(live::KeelHost& host) {
  for (int i = 0; i < 600; ++i) {
    auto notice = host.widget("keel-download-notice");
    if (!notice.is_null() && notice["shown"].get<bool>()) return notice;
    std::this_thread::sleep_for(50ms);
  }
  return {{"text", "no notice shown"}, {"title", ""}};
}

// The shell creates the record before the handler writes its line, so wait for a whole line.
std::string opened() {
  std::string record;
  for (int i = 0; i < 600; ++i) {
    if (record = test_files::file_bytes(opened_record()); !record.empty() && record.back() == '\n')
      break;
    std::this_thread::sleep_for(50ms);
  }
  return record;
}

class Downloads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepare_desktop(); }
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(downloads()))
      fs::remove_all(entry.path());
    fs::remove(opened_record());
    server_.page("/", "<!doctype html><title>home</title><p>home</p>");
  }

  live::LoopbackServer server_;
};

TEST_F(Downloads, AreSavedWhereTheUserSaysAndCanBeOpenedFromTheNotice) {
  server_.response("/files/1", attachment("../report.txt", "the report\n", 11));
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  std::string kept = (downloads() / "kept.txt").string();
  host.save_as(kept);
  host.run(click_link("/files/1"));

  auto dialog = host.wait_event("save-dialog");
  EXPECT_EQ(dialog["name"], "report.txt");
  EXPECT_EQ(dialog["folder"], downloads().string());
  auto notice = shown_notice(host);
  EXPECT_EQ(notice["text"], saved_message(kept));
  EXPECT_EQ(notice["title"], "Corvane \u2013 Download complete");
  EXPECT_EQ(notice["accessible"], notice["title"]);
  EXPECT_EQ(files_in(downloads()), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(test_files::file_bytes(kept), "the report\n");

  ASSERT_TRUE(host.click("keel-download-open"));
  EXPECT_EQ(opened(), kept + "\n");
}

TEST_F(Downloads, ACancelledSaveDialogSavesNothing) {
  server_.response("/files/1", attachment("first.txt", "first\n", 6));
  server_.response("/files/2", attachment("second.txt", "second\n", 7));
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  host.save_as(std::nullopt);
  host.run(click_link("/files/1"));
  EXPECT_EQ(host.wait_event("save-dialog")["name"], "first.txt");

  // The next download's notice is the first one shown: the cancelled one had none.
  std::string second = (downloads() / "second.txt").string();
  host.save_as(second);
  host.run(click_link("/files/2"));
  EXPECT_EQ(host.wait_event("save-dialog")["name"], "second.txt");
  EXPECT_EQ(shown_notice(host)["text"], saved_message(second));
  EXPECT_EQ(files_in(downloads()), std::vector<std::string>{"second.txt"});

  // Without a file manager on a session bus, the folder itself is opened.
  ASSERT_TRUE(host.click("keel-download-show-in-folder"));
  EXPECT_EQ(opened(), downloads().string() + "\n");
}

TEST_F(Downloads, AnInterruptedDownloadLeavesNoFileAndSaysSo) {
  server_.response("/files/1", attachment("big.bin", "only the start", 1'000'000));
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  std::string big = (downloads() / "big.bin").string();
  host.save_as(big);
  host.run(click_link("/files/1"));
  auto notice = shown_notice(host);
  EXPECT_EQ(notice["text"], failed_message(big, Failure::interrupted));
  EXPECT_EQ(notice["title"], "Corvane \u2013 Download failed");
  EXPECT_EQ(files_in(downloads()), std::vector<std::string>{});
}

}  // namespace
