#include "permission_requests.hpp"

#include "com_callback.hpp"
#include "engine_text.hpp"
#include "permission_prompt.hpp"
#include "site_permissions/policy.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

site_permissions::Request request_of(COREWEBVIEW2_PERMISSION_KIND kind) {
  using site_permissions::Capability;
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return {Capability::camera};
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return {Capability::microphone};
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return {Capability::notifications};
    default:
      return {};
  }
}

void answer(ICoreWebView2PermissionRequestedEventArgs* args, bool granted) {
  // Refused, the request stays unanswered, which the engine takes as no.
  args->put_State(granted ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                          : COREWEBVIEW2_PERMISSION_STATE_DENY);
}

}  // namespace

HRESULT PermissionRequests::attach(ICoreWebView2* webview) {
  return handlers_.add(webview, &ICoreWebView2::add_PermissionRequested,
                       &ICoreWebView2::remove_PermissionRequested,
                       make_handler<ICoreWebView2PermissionRequestedEventHandler>(
                           [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                             if (args) requested(args);
                             return S_OK;
                           }));
}

void PermissionRequests::requested(ICoreWebView2PermissionRequestedEventArgs* args) {
  // Every answer is keel's alone. An older runtime keeps them in its profile as well, which
  // only ever repeats keel's own answer.
  ComPtr<ICoreWebView2PermissionRequestedEventArgs3> kept;
  if (SUCCEEDED(ComPtr<ICoreWebView2PermissionRequestedEventArgs>(args).As(&kept))) {
    kept->put_SavesInProfile(FALSE);
  }
  EngineText document;
  COREWEBVIEW2_PERMISSION_KIND kind = 0;
  // Without the engine's word for who asks and for what, nothing is granted.
  if (FAILED(args->get_Uri(document.put())) || FAILED(args->get_PermissionKind(&kind))) {
    return answer(args, false);
  }
  auto asked = request_of(kind);
  auto decision =
      site_permissions::decide(home_, document.utf8(), asked,
                               site_permissions::answers_of(answers_), context_.product_name());
  switch (decision.verdict) {
    case site_permissions::Verdict::allow:
      return answer(args, true);
    case site_permissions::Verdict::deny:
      return answer(args, false);
    case site_permissions::Verdict::ask:
      break;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(&deferral)) || !deferral) return answer(args, false);
  // The prompt waits for the user and for the window's other dialogs. Nothing here is the
  // host's: the answer is given also when its window has gone meanwhile.
  prompts_.show([answers = answers_, window = window_, product = context_.product_name(),
                 decision = std::move(decision), asked,
                 request = ComPtr<ICoreWebView2PermissionRequestedEventArgs>(args), deferral] {
    std::optional<bool> allowed;
    if (IsWindow(window)) allowed = ask_permission(window, product, decision.prompt);
    answer(request.Get(),
           site_permissions::settle_prompt(*answers, decision.origin, asked, allowed));
    deferral->Complete();
  });
}

}  // namespace keel::win32
