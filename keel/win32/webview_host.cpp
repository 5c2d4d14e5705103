#include "webview_host.hpp"

#include <algorithm>
#include <utility>

#include "assets/window_url.hpp"
#include "backend/webview_errors.hpp"
#include "bridge/caller_origin.hpp"
#include "bridge/run_key.hpp"
#include "bridge/web_message.hpp"
#include "com_callback.hpp"
#include "context_menus.hpp"
#include "engine_text.hpp"
#include "keel/url.hpp"
#include "load_failures.hpp"
#include "pages/error_page.hpp"
#include "site_permissions/policy.hpp"
#include "system/win32/win32_text.hpp"
#include "window_menus.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

void check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    fail_setup(std::string(what) + ": " + system::system_message(result));
  }
}

std::wstring window_address(const WindowConfig& config) {
  return system::to_wide(assets::window_address(config.url));
}

}  // namespace

void PopupRequest::refuse() {
  // Refused, the engine would open a window of its own: nothing is left to do about that.
  args->put_Handled(TRUE);
  deferral->Complete();
}

WebviewHost::WebviewHost(App& app, const WindowConfig& config, window::WindowKind kind, HWND window,
                         const LoopCalls& loop, site_permissions::SitePermissions* answers,
                         EngineLost engine_lost, OpenPopup open_popup)
    : app_(app),
      config_(config),
      kind_(kind),
      window_(window),
      loop_(loop),
      engine_lost_(std::move(engine_lost)),
      open_popup_(std::move(open_popup)),
      next_load_{window_address(config), std::nullopt},
      // A popup has no home site of its own: nothing it asks for is granted.
      permissions_(app.context(), answers,
                   kind == window::WindowKind::defined ? site_permissions::home_origin(config)
                                                       : std::nullopt,
                   window, loop) {}

WebviewHost::~WebviewHost() {
  release();
}

void WebviewHost::create(ICoreWebView2Environment* environment) {
  environment_ = environment;
  state_ = State::creating;
  auto created = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [host = weak_from_this()](HRESULT result, ICoreWebView2Controller* controller) {
        auto self = host.lock();
        // The window closed while its web view was being made, which the engine tells with
        // E_ABORT when it has not made it yet: there is nothing left to set up.
        if (!self || result == E_ABORT) {
          if (controller) controller->Close();
          return S_OK;
        }
        // A popup that cannot be made is refused; the program goes on without it.
        if (self->new_window_ && (FAILED(result) || !controller)) {
          self->close_popup();
          return S_OK;
        }
        check(result, "the WebView2 runtime could not create the web view");
        if (!controller) check(E_POINTER, "the WebView2 runtime created no web view");
        self->attach(controller);
        return S_OK;
      });
  check(environment->CreateCoreWebView2Controller(window_, created.Get()),
        "the WebView2 runtime could not create the web view");
}

void WebviewHost::create_popup(ICoreWebView2Environment* environment, PopupRequest request) {
  new_window_ = std::move(request);
  create(environment);
}

void WebviewHost::attach(ICoreWebView2Controller* controller) {
  controller_ = controller;
  state_ = State::attached;
  check(controller_->get_CoreWebView2(&webview_), "the web view has no content");
  if (!webview_) check(E_POINTER, "the web view has no content");
  apply_settings();
  add_bridge();
  // A popup's web view is watched once the engine has it (take_new_window).
  if (!new_window_) watch();
  fit();
  check(controller_->put_IsVisible(TRUE), "the web view cannot be shown");
  if (GetFocus() == window_) focus();
}

void WebviewHost::watch() {
  check(handlers_.add(webview_.Get(), &ICoreWebView2::add_WebMessageReceived,
                      &ICoreWebView2::remove_WebMessageReceived,
                      make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                            if (args) on_message(args, std::nullopt);
                            return S_OK;
                          })),
        "the web view refused the command bridge");
  frames_.watch(webview_);
  check(app_host_.attach(environment_.Get(), webview_),
        "the web view refused to serve the app's files");
  open_new_windows();
  check(permissions_.attach(webview_.Get()),
        "the web view cannot be kept from granting permissions");
  // Refused, or an older runtime: the engine saves downloads its own way, in the user's download
  // folder with its own notice, never silently.
  downloads_.attach(webview_.Get());
  watch_processes();
  watch_loads();
  trim_context_menus();
  watch_keys();
  if (kind_ == window::WindowKind::popup) {
    follow_title();
    close_when_asked();
  }
}

void WebviewHost::release() {
  // A popup going before the engine had its web view: the page's window.open() gets none.
  if (new_window_) std::exchange(new_window_, std::nullopt)->refuse();
  frames_.forget();
  app_host_.detach();
  permissions_.detach();
  downloads_.detach();
  handlers_.remove_all();
  // A controller whose browser process has gone may refuse; nothing is left to close then.
  if (controller_) controller_->Close();
  controller_.Reset();
  webview_.Reset();
  environment_.Reset();
  state_ = State::waiting;
}

void WebviewHost::fit() {
  if (!controller_) return;
  RECT client{};
  GetClientRect(window_, &client);
  // Refused, the web view keeps its bounds until the window's next change.
  controller_->put_Bounds(client);
}

void WebviewHost::focus() {
  // Refused, the page gets the focus when it is clicked.
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebviewHost::apply_settings() {
  ComPtr<ICoreWebView2Settings> settings;
  check(webview_->get_Settings(&settings), "the web view has no settings");
  if (!settings) check(E_POINTER, "the web view has no settings");
  check(settings->put_IsScriptEnabled(!config_.javascript_disabled),
        "the web view refused the window's script setting");
  check(settings->put_IsWebMessageEnabled(TRUE), "the web view refused the command bridge");
  check(settings->put_AreDevToolsEnabled(config_.devtools.value_or(false)),
        "the web view refused the window's developer tools setting");
  check(settings->put_AreDefaultContextMenusEnabled(TRUE),
        "the web view refused its context menus");
  // keel's page stands in for a document that failed to load; the engine's would show first.
  check(settings->put_IsBuiltInErrorPageEnabled(FALSE),
        "the web view refused to leave failed loads to keel");
}

void WebviewHost::add_bridge() {
  std::wstring script =
      system::to_wide(bridge::document_script(app_.bridge().run_key(), app_.page_scripts()));
  // The page is loaded once the engine holds the script, so that its first document has the
  // bridge too.
  auto added = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [host = weak_from_this(), webview = webview_](HRESULT result, LPCWSTR) {
        auto self = host.lock();
        // Gone with its window, or a web view the engine's browser process took with it.
        if (!self || self->webview_ != webview) return S_OK;
        check(result, "the web view refused the command bridge");
        self->bridge_added();
        return S_OK;
      });
  check(webview_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.Get()),
        "the web view refused the command bridge");
}

void WebviewHost::bridge_added() {
  if (new_window_) {
    take_new_window();
  } else {
    load();
  }
}

void WebviewHost::take_new_window() {
  PopupRequest request = *std::exchange(new_window_, std::nullopt);
  // The engine loads the page in the web view it is given, which must not have loaded anything;
  // its handlers come after, as the engine wants them.
  if (FAILED(request.args->put_NewWindow(webview_.Get()))) {
    request.refuse();
    close_popup();
    return;
  }
  request.args->put_Handled(TRUE);
  watch();
  EngineText address;
  if (SUCCEEDED(request.args->get_Uri(address.put()))) {
    SetWindowTextW(window_, system::to_wide(window::popup_title({}, address.utf8())).c_str());
  }
  request.deferral->Complete();
}

void WebviewHost::load() {
  Load next = std::exchange(next_load_, Load{window_address(config_), std::nullopt});
  if (next.failure) {
    show_error_page(*next.failure, std::move(next.address));
    return;
  }
  check(webview_->Navigate(next.address.c_str()),
        "the web view could not load the window's address");
}

void WebviewHost::on_message(ICoreWebView2WebMessageReceivedEventArgs* args,
                             std::optional<uint64_t> frame) {
  EngineText source, json;
  // Without the engine's word for the sending document, the sender is nobody's: remote.
  bool named = SUCCEEDED(args->get_Source(source.put()));
  // Without its text, the message is no call, which the bridge discards.
  bool read = SUCCEEDED(args->get_WebMessageAsJson(json.put()));
  auto sender =
      bridge::sender_of(named ? source.utf8() : std::string(), config_.label, kTopDocument);
  sender.window_kind = kind_;
  if (frame) {
    auto document = frames_.caller_document(*frame, sender.frame_origin);
    if (!document) return;  // its document has gone
    sender.frame_id = *document;
  }
  uint64_t document = sender.frame_id;
  auto message = bridge::read_web_message(read ? json.utf8() : std::string(), std::move(sender));
  if (message.announces_document) {
    // A new top document: the page's listeners, resources and channels go with the one it
    // replaced. An iframe's documents are followed by its navigations (frame_tracker.hpp).
    if (!frame && bridge::same_key(app_.bridge().run_key(), message.request.key)) {
      app_.page_left(config_.label);
      recovery_.committed();
    }
    return;
  }
  std::string origin = message.request.sender.frame_origin;
  uint64_t id = message.id.value_or(0);
  // The answer may come after the window has closed, or its document has gone.
  app_.bridge().handle(std::move(message.request),
                       [host = weak_from_this(), document, origin, id](Response response) {
                         if (auto self = host.lock()) {
                           self->post(document, origin, bridge::reply_message(id, response));
                         }
                       });
}

bool WebviewHost::deliver(const bridge::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload) {
  // No document of an opaque origin runs an event, not even the listener's own.
  if (bridge::is_opaque_origin(listener.origin)) return false;
  return post(listener.frame, listener.origin,
              bridge::event_message(callback_id, listener.origin, payload));
}

bool WebviewHost::post(uint64_t document, const std::string& origin, const std::string& message) {
  std::wstring text = system::to_wide(message);
  if (document == kTopDocument) {
    // Only to a document of the caller's origin: the one that called may have been replaced.
    EngineText source;
    if (!webview_ || FAILED(webview_->get_Source(source.put()))) return false;
    auto shown = Url::parse(source.utf8());
    if (!shown || !bridge::same_caller_origin(shown->origin(), origin)) return false;
    return SUCCEEDED(webview_->PostWebMessageAsJson(text.c_str()));
  }
  return frames_.post(document, text);
}

void WebviewHost::open_new_windows() {
  // No window of the engine's own ever opens: a popup opens in one of keel's, or not at all.
  // Links the page wants elsewhere go through the opener (the link interception script) before
  // the engine hears of them. Should the engine not take the answer, its window has neither
  // the bridge nor the app-local origin.
  check(handlers_.add(webview_.Get(), &ICoreWebView2::add_NewWindowRequested,
                      &ICoreWebView2::remove_NewWindowRequested,
                      make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
                          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                            if (args) new_window_requested(args);
                            return S_OK;
                          })),
        "the web view cannot be kept from opening windows");
}

void WebviewHost::new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  PopupRequest request{args, nullptr};
  // Without the engine's word, no user asked for it.
  BOOL by_user = FALSE;
  bool asked_by_user = SUCCEEDED(args->get_IsUserInitiated(&by_user)) && by_user;
  if (!window::may_open_popup(kind_, asked_by_user) ||
      FAILED(args->GetDeferral(&request.deferral)) || !request.deferral) {
    args->put_Handled(TRUE);
    return;
  }
  open_popup_(*this, std::move(request));
}

void WebviewHost::follow_title() {
  // Refused, the window keeps the popup's address for a title.
  handlers_.add(
      webview_.Get(), &ICoreWebView2::add_DocumentTitleChanged,
      &ICoreWebView2::remove_DocumentTitleChanged,
      make_handler<ICoreWebView2DocumentTitleChangedEventHandler>([this](ICoreWebView2* webview,
                                                                         IUnknown*) {
        EngineText title, address;
        if (!webview || FAILED(webview->get_DocumentTitle(title.put()))) return S_OK;
        webview->get_Source(address.put());
        SetWindowTextW(window_,
                       system::to_wide(window::popup_title(title.utf8(), address.utf8())).c_str());
        return S_OK;
      }));
}

void WebviewHost::close_when_asked() {
  // Refused, the popup's window.close() does nothing; the user closes the window.
  handlers_.add(webview_.Get(), &ICoreWebView2::add_WindowCloseRequested,
                &ICoreWebView2::remove_WindowCloseRequested,
                make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
                    [this](ICoreWebView2*, IUnknown*) {
                      close_popup();
                      return S_OK;
                    }));
}

void WebviewHost::close_popup() {
  // Not from inside the engine's own event: the window takes its web view with it.
  loop_.post([host = weak_from_this()] {
    if (auto self = host.lock()) DestroyWindow(self->window_);
  });
}

void WebviewHost::watch_processes() {
  check(handlers_.add(webview_.Get(), &ICoreWebView2::add_ProcessFailed,
                      &ICoreWebView2::remove_ProcessFailed,
                      make_handler<ICoreWebView2ProcessFailedEventHandler>(
                          [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                            if (args && SUCCEEDED(args->get_ProcessFailedKind(&kind))) {
                              process_failed(kind);
                            }
                            return S_OK;
                          })),
        "the web view cannot watch its engine");
}

void WebviewHost::watch_keys() {
  // The page has the keys; the window's menu bar takes those of its accelerators. Refused, the
  // accelerators work only while the window itself has the focus.
  handlers_.add(controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
                make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
                    [window = window_](ICoreWebView2Controller*,
                                       ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                      COREWEBVIEW2_KEY_EVENT_KIND kind{};
                      UINT key = 0;
                      INT lparam = 0;
                      if (!args || FAILED(args->get_KeyEventKind(&kind)) ||
                          FAILED(args->get_VirtualKey(&key))) {
                        return S_OK;
                      }
                      bool system = kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
                      if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN && !system) return S_OK;
                      args->get_KeyEventLParam(&lparam);
                      MSG message{};
                      message.hwnd = window;
                      message.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
                      message.wParam = key;
                      message.lParam = lparam;
                      if (translate_menu_key(message)) args->put_Handled(TRUE);
                      return S_OK;
                    }));
}

void WebviewHost::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // Every web view of the environment is dead. Replaced from the loop, not from inside the
      // engine's own event.
      loop_.post([host = weak_from_this()] {
        if (auto self = host.lock()) self->browser_exited();
      });
      return;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      break;
    default:
      // Other processes the engine restarts itself.
      return;
  }
  switch (recovery_.crashed()) {
    case pages::CrashRecovery::Response::reload:
      // Refused, the page stays dead: keel's page stands in, as for a crash loop.
      if (SUCCEEDED(webview_->Reload())) return;
      [[fallthrough]];
    case pages::CrashRecovery::Response::show_error_page:
      show_error_page(pages::LoadFailure::crashed, shown_address());
      break;
  }
}

void WebviewHost::browser_exited() {
  if (state_ != State::attached) return;  // already told by another of its processes
  if (kind_ == window::WindowKind::popup) {
    // Its page came from its opener's, which the new environment cannot give it again.
    release();
    state_ = State::closed;
    app_.page_left(config_.label);
    close_popup();
    return;
  }
  // The same rule as for the page's own process: its page again, or keel's page when the
  // engine went twice within a minute.
  bool crash_loop = recovery_.crashed() == pages::CrashRecovery::Response::show_error_page;
  next_load_ = {shown_address(),
                crash_loop ? std::optional(pages::LoadFailure::crashed) : std::nullopt};
  ComPtr<ICoreWebView2Environment> dead = environment_;
  release();
  app_.page_left(config_.label);
  engine_lost_(dead.Get());
}

void WebviewHost::watch_loads() {
  check(handlers_.add(webview_.Get(), &ICoreWebView2::add_NavigationCompleted,
                      &ICoreWebView2::remove_NavigationCompleted,
                      make_handler<ICoreWebView2NavigationCompletedEventHandler>(
                          [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                            if (args) navigation_completed(args);
                            return S_OK;
                          })),
        "the web view cannot tell when a page fails to load");
}

void WebviewHost::navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = TRUE;
  if (FAILED(args->get_IsSuccess(&success)) || success) return;
  // An answer the server gave, whatever its status, is its own page to show.
  ComPtr<ICoreWebView2NavigationCompletedEventArgs2> answered;
  int http_status = 0;
  if (SUCCEEDED(ComPtr<ICoreWebView2NavigationCompletedEventArgs>(args).As(&answered)) &&
      SUCCEEDED(answered->get_HttpStatusCode(&http_status)) && http_status != 0) {
    return;
  }
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args->get_WebErrorStatus(&status))) status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (auto failure = load_failure_of(status)) show_error_page(*failure, shown_address());
}

void WebviewHost::show_error_page(pages::LoadFailure failure, std::wstring address) {
  std::string html = pages::error_page_html(app_.context(), failure, system::to_utf8(address));
  // At the address that failed, so that the page's own button loads it again and it is judged
  // as the page it stands in for. The engine asks for it without its fragment.
  address.erase(std::min(address.find(L'#'), address.size()));
  // Refused, the engine's own page stays, from which the user can reload.
  if (FAILED(app_host_.stand_in(address, std::move(html))) ||
      FAILED(webview_->Navigate(address.c_str()))) {
    return;
  }
  recovery_.error_page_requested(failure);
  if (recovery_.waits_for_network() && !network_) {
    network_.emplace(loop_, [host = weak_from_this()] {
      if (auto self = host.lock()) self->network_changed();
    });
    // Without the system's word, the page's own button is the way back.
    if (!network_->start()) network_.reset();
  }
}

void WebviewHost::network_changed() {
  // Refused, the page stays until the next change or the user's own try.
  if (webview_ && recovery_.reloads_when_network_returns()) webview_->Reload();
}

void WebviewHost::trim_context_menus() {
  ComPtr<ICoreWebView2_11> menus;
  // An older runtime shows its whole menu, as does one that refuses the handler.
  if (FAILED(webview_.As(&menus))) return;
  handlers_.add(menus.Get(), &ICoreWebView2_11::add_ContextMenuRequested,
                &ICoreWebView2_11::remove_ContextMenuRequested,
                make_handler<ICoreWebView2ContextMenuRequestedEventHandler>(
                    [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
                      ComPtr<ICoreWebView2ContextMenuItemCollection> items;
                      if (args && SUCCEEDED(args->get_MenuItems(&items))) {
                        trim_context_menu(items.Get());
                      }
                      return S_OK;
                    }));
}

std::optional<Error> WebviewHost::open_devtools() {
  if (!config_.devtools.value_or(false)) return devtools_switched_off(config_.label);
  if (!webview_) return Error{"the web view \"" + config_.label + "\" is not shown yet"};
  HRESULT result = webview_->OpenDevToolsWindow();
  if (FAILED(result)) {
    return Error{"the developer tools could not be opened: " + system::system_message(result)};
  }
  return std::nullopt;
}

std::wstring WebviewHost::shown_address() const {
  EngineText source;
  if (webview_ && SUCCEEDED(webview_->get_Source(source.put())) && !source.wide().empty()) {
    return std::wstring(source.wide());
  }
  return window_address(config_);
}

}  // namespace keel::win32
