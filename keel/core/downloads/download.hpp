#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "downloads/file_names.hpp"

namespace keel::downloads {

// Why the engine gave up a download.
enum class Failure {
  cancelled,    // the shell cancelled it: the user chose no place to save it
  interrupted,  // the connection broke off before the file was complete
  unwritable,   // the file could not be written where the user chose
};

// What the user is told when a download has ended.
struct Notice {
  bool saved;             // false: it failed
  std::string file_path;  // the file under its final name, when saved
  std::string message;
};

// One download, from the save dialog to its end. Nothing is ever saved without the user
// choosing where; the file is written under a temporary name beside its final one and moved
// there only once complete, so an incomplete file never bears the final name. Every event
// arrives on one thread, in the engine's order: offer, then chosen or declined, then written and
// failed as they happen; finished comes last, after a failure too, and may follow a failure at
// any point.
class Download {
 public:
  using Taken = std::function<bool(const std::string&)>;

  // Answers the name to offer in the save dialog for the one that the server or page
  // suggests; before this, the download is called "download".
  const std::string& offer(std::string_view suggested);

  // The user chose `final_path`; answers the path the engine is to write to, where no file
  // is yet. `taken` says whether a file exists; the file system's own answer by default.
  std::string chosen(std::string final_path, const Taken& taken = {});
  // The user closed the save dialog without choosing: the engine is to cancel the download.
  void declined() { failure_ = Failure::cancelled; }
  // The server declared the file's length in bytes.
  void expect(uint64_t length) { expected_ = length; }
  // The engine has created the file it writes to.
  void written() { written_ = true; }
  void failed(Failure failure);
  // The engine is done, having received `received` bytes of the file. Moves the complete file
  // to its final name or removes what was written of it, and answers what to tell the user:
  // nothing when the user declined. Fewer bytes than the server declared are a connection that
  // broke off, which the engine does not always report as such.
  std::optional<Notice> finished(uint64_t received);

 private:
  Notice failed_notice(Failure failure) const;

  std::string offered_name_ = safe_file_name({});
  std::string final_path_;
  std::string partial_path_;
  std::optional<uint64_t> expected_;
  bool written_ = false;
  std::optional<Failure> failure_;
};

}  // namespace keel::downloads
