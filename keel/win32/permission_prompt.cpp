#include "permission_prompt.hpp"

#include <commctrl.h>

#include "task_question.hpp"

namespace keel::win32 {

std::optional<bool> ask_permission(HWND owner, const std::string& product,
                                   const site_permissions::Prompt& prompt) {
  // A dialog that could not be shown is a question left unanswered.
  return ask_task_question(
      owner, {product, prompt.question, prompt.detail, std::string(site_permissions::kDenyLabel),
              std::string(site_permissions::kAllowLabel), TD_INFORMATION_ICON, false});
}

}  // namespace keel::win32
