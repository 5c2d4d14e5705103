#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace keel::win32 {

// A question with two answers, asked in a task dialog.
struct TaskQuestion {
  std::string title;
  std::string question;
  std::string detail;
  std::string first;
  std::string second;
  PCWSTR icon;
  // The button Enter alone presses.
  bool second_is_default;
};

// Asks `question` over `owner` and waits: true when the second answer was chosen, false for the
// first; nothing when the dialog was closed unanswered or could not be shown.
std::optional<bool> ask_task_question(HWND owner, const TaskQuestion& question);

}  // namespace keel::win32
