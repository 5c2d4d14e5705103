/*
 * Puts the two reload questions through one helper, ask, which fills in a task dialog and reduces
 * its answer to a bool. The callers differ in their texts, icon and default button.
 */
#include "page_questions.hpp"

#include <commctrl.h>

#include "pages/error_page.hpp"
#include "pages/hang_watch.hpp"
#include "pages/webview_failure.hpp"
#include "task_question.hpp"

namespace keel::win32 {
namespace {

// Whether the user pressed Reload: not when the dialog was closed unanswered, or not shown.
bool ask(HWND owner, const std::string& product, std::string_view question,
         const std::string& detail, std::string_view other, PCWSTR icon, bool reload_is_default) {
  // No answer counts as false, the choice that does not reload. The Reload label is the one used
  // for a crashed page, so the wording stays the same in both places.
  return ask_task_question(
             owner, {product, std::string(question), detail, std::string(other),
                     std::string(pages::load_failure_action(pages::LoadFailure::crashed)), icon,
                     reload_is_default})
      .value_or(false);
}

}  // namespace

// Reload is not the default here, so pressing Enter by accident does not discard the page.
bool ask_reload_hung_page(HWND owner, const std::string& product) {
  return ask(owner, product, pages::kHangQuestion, std::string(pages::kHangDetail),
             pages::kWaitLabel, TD_WARNING_ICON, false);
}

// Here Reload is the default, so Enter tries again.
bool ask_reload_failed_window(HWND owner, const std::string& product, const std::string& reason) {
  return ask(owner, product, pages::kWebviewFailedQuestion, pages::webview_failure_detail(reason),
             pages::kCloseWindowLabel, TD_ERROR_ICON, true);
}

}  // namespace keel::win32
