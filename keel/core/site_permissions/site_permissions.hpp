#pragma once

#include <optional>
#include <string>

#include "keel/error.hpp"
#include "site_permissions/answers.hpp"

namespace keel::site_permissions {

// The user's answers, kept across runs in the file "permissions.json" of the program's data
// folder.
class SitePermissions {
 public:
  // Reads the file. None there is no answers; one that cannot be read or is malformed is no
  // answers too, with a warning on stderr, and is replaced at the next answer.
  explicit SitePermissions(const std::string& data_folder);

  const Answers& answers() const { return answers_; }

  // Keeps the user's answer (see site_permissions::remember) and writes the file at once, whole or
  // not at all: a temporary file beside it, renamed over it. When that fails, the answer holds
  // for this run only and the error says why.
  std::optional<Error> remember(const std::string& origin, const Request& request, bool allowed);

 private:
  std::string path_;
  Answers answers_;
};

// What `kept` holds; nothing when no answer can be kept.
inline const Answers* answers_of(const SitePermissions* kept) {
  return kept ? &kept->answers() : nullptr;
}

// The answers kept in `data_folder`, the program's data folder. None when that folder is
// unknown, which a warning on stderr says: pages are then refused what they would be asked for.
std::optional<SitePermissions> kept_answers(const Result<std::string>& data_folder);

}  // namespace keel::site_permissions
