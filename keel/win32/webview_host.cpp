#include "webview_host.hpp"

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
#include "navigation_policy.hpp"
#include "page_questions.hpp"
#include "site_permissions/policy.hpp"
#include "system/win32/win32_text.hpp"
#include "window/first_paint.hpp"
#include "window_input.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

std::wstring window_address(const WindowConfig& config) {
  return system::to_wide(assets::window_address(config.url));
}

}  // namespace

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
                   window, prompts_),
      error_pages_(app.context(), window, loop, prompts_, app_host_, window_address(config)) {}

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
        if (!self->accepted(result, "the WebView2 runtime could not create the web view") ||
            !self->accepted(controller ? S_OK : E_POINTER,
                            "the WebView2 runtime created no web view")) {
          return S_OK;
        }
        self->attach(controller);
        return S_OK;
      });
  accepted(environment->CreateCoreWebView2Controller(window_, created.Get()),
           "the WebView2 runtime could not create the web view");
}

bool WebviewHost::accepted(HRESULT result, const char* what) {
  if (SUCCEEDED(result)) return true;
  std::string reason = std::string(what) + ": " + system::system_message(result);
  if (starts_the_program_) fail_setup(reason);
  close_or_offer_reload(std::move(reason));
  return false;
}

void WebviewHost::close_or_offer_reload(std::string reason) {
  if (state_ == State::failed || state_ == State::closed) return;
  state_ = State::failed;
  // Not from inside the engine's own event: the web view is let go of, and the dialog has a
  // loop of its own.
  loop_.post([host = weak_from_this(), reason = std::move(reason)] {
    if (auto self = host.lock()) self->webview_failed(reason);
  });
}

void WebviewHost::webview_failed(const std::string& reason) {
  release();
  app_.page_left(config_.label);
  // A popup's page came from its opener, who may open it again.
  if (kind_ == window::WindowKind::popup) {
    state_ = State::closed;
    DestroyWindow(window_);
    return;
  }
  state_ = State::failed;
  // After any dialog the window already shows, never inside it.
  prompts_.show([host = weak_from_this(), reason] {
    auto self = host.lock();
    if (!self) return;
    bool again =
        ask_reload_failed_window(self->window_, self->app_.context().product_name(), reason);
    // Closed meanwhile, by the program or another of its windows.
    if (!IsWindow(self->window_)) return;
    if (!again) {
      DestroyWindow(self->window_);
      return;
    }
    self->state_ = State::waiting;
    self->engine_lost_(nullptr);
  });
}

void WebviewHost::create_popup(ICoreWebView2Environment* environment, PopupRequest request) {
  new_window_ = std::move(request);
  create(environment);
}

void WebviewHost::attach(ICoreWebView2Controller* controller) {
  controller_ = controller;
  state_ = State::attached;
  if (!accepted(controller_->get_CoreWebView2(&webview_), "the web view has no content") ||
      !accepted(webview_ ? S_OK : E_POINTER, "the web view has no content") || !apply_settings() ||
      !add_bridge()) {
    return;
  }
  // A popup's web view is watched once the engine has it (take_new_window).
  if (!new_window_ && !watch()) return;
  fit();
  if (GetFocus() == window_) focus();
}

bool WebviewHost::watch() {
  if (!accepted(
          handlers_.add(webview_.Get(), &ICoreWebView2::add_WebMessageReceived,
                        &ICoreWebView2::remove_WebMessageReceived,
                        make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                              if (args) on_message(args, std::nullopt);
                              return S_OK;
                            })),
          "the web view refused the command bridge")) {
    return false;
  }
  frames_.watch(webview_);
  // No window of the engine's own ever opens: a popup opens in one of keel's, or not at all.
  if (!accepted(app_host_.attach(environment_.Get(), webview_),
                "the web view refused to serve the app's files") ||
      !accepted(take_popup_requests(
                    handlers_, webview_.Get(), kind_,
                    [this](PopupRequest request) { open_popup_(*this, std::move(request)); }),
                "the web view cannot be kept from opening windows") ||
      !accepted(permissions_.attach(webview_.Get()),
                "the web view cannot be kept from granting permissions")) {
    return false;
  }
  // Refused, or an older runtime: the engine saves downloads its own way, in the user's download
  // folder with its own notice, never silently.
  downloads_.attach(webview_.Get());
  if (!watch_processes() ||
      !accepted(error_pages_.watch(webview_),
                "the web view cannot tell when a page fails to load") ||
      !accepted(keep_top_level_navigations_to_the_rule(webview_.Get(), handlers_),
                "the web view cannot be kept from opening dropped files")) {
    return false;
  }
  trim_context_menus();
  watch_keys();
  if (kind_ == window::WindowKind::popup) {
    follow_title(handlers_, webview_.Get(), window_);
    close_when_asked(handlers_, webview_.Get(), [this] { close_popup(); });
  }
  return true;
}

void WebviewHost::release() {
  // A popup going before the engine had its web view: the page's window.open() gets none.
  if (new_window_) std::exchange(new_window_, std::nullopt)->refuse();
  frames_.forget();
  error_pages_.detach();
  app_host_.detach();
  permissions_.detach();
  downloads_.detach();
  handlers_.remove_all();
  // A controller whose browser process has gone may refuse; nothing is left to close then.
  if (controller_) controller_->Close();
  controller_.Reset();
  webview_.Reset();
  environment_.Reset();
  seen_.reset();
  if (state_ != State::failed && state_ != State::closed) state_ = State::waiting;
}

void WebviewHost::close() {
  release();
  state_ = State::closed;
}

void WebviewHost::fit() {
  if (!controller_) return;
  // Minimised or hidden, the page is told it is not seen ("hidden" to its document) and runs at
  // a background page's rate; it keeps its size meanwhile, as the window has no client area.
  bool seen = IsWindowVisible(window_) && !IsIconic(window_);
  if (seen_ != seen) {
    // Refused, the page goes on as it was.
    controller_->put_IsVisible(seen);
    seen_ = seen;
  }
  if (!seen) return;
  RECT client{};
  GetClientRect(window_, &client);
  // Refused, the web view keeps its bounds until the window's next change.
  controller_->put_Bounds(client);
}

void WebviewHost::moved() {
  // Refused, what the engine draws beside the page (a list's choices, a date picker, the input
  // method's candidates) opens where the window was.
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebviewHost::focus() {
  // Refused, the page gets the focus when it is clicked.
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

bool WebviewHost::apply_settings() {
  ComPtr<ICoreWebView2Settings> settings;
  if (!(accepted(webview_->get_Settings(&settings), "the web view has no settings") &&
        accepted(settings ? S_OK : E_POINTER, "the web view has no settings") &&
        accepted(settings->put_IsScriptEnabled(!config_.javascript_disabled),
                 "the web view refused the window's script setting") &&
        accepted(settings->put_IsWebMessageEnabled(TRUE),
                 "the web view refused the command bridge") &&
        accepted(settings->put_AreDevToolsEnabled(config_.devtools.value_or(false)),
                 "the web view refused the window's developer tools setting") &&
        accepted(settings->put_AreDefaultContextMenusEnabled(TRUE),
                 "the web view refused its context menus") &&
        // keel's page stands in for a document that failed to load; the engine's would show
        // first.
        accepted(settings->put_IsBuiltInErrorPageEnabled(FALSE),
                 "the web view refused to leave failed loads to keel"))) {
    return false;
  }
  // Page zoom as the definition says: off, neither Ctrl with the wheel or plus and minus nor a
  // pinch zooms the page, as on Linux. Refused, or an older runtime without the pinch setting,
  // the engine zooms.
  settings->put_IsZoomControlEnabled(config_.zoom_hotkeys_enabled);
  ComPtr<ICoreWebView2Settings5> touch;
  if (SUCCEEDED(settings.As(&touch))) touch->put_IsPinchZoomEnabled(config_.zoom_hotkeys_enabled);
  // Before the first page paints, and between two pages, the web view shows the window's colour
  // (window/first_paint.hpp), opaque as the engine wants it. An older runtime shows white.
  ComPtr<ICoreWebView2Controller2> painted;
  if (SUCCEEDED(controller_.As(&painted))) {
    Color colour = window::first_paint_colour(config_);
    painted->put_DefaultBackgroundColor({255, colour.red, colour.green, colour.blue});
  }
  return true;
}

bool WebviewHost::add_bridge() {
  std::wstring script =
      system::to_wide(bridge::document_script(app_.bridge().run_key(), app_.page_scripts()));
  // The page is loaded once the engine holds the script, so that its first document has the
  // bridge too.
  auto added = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [host = weak_from_this(), webview = webview_](HRESULT result, LPCWSTR) {
        auto self = host.lock();
        // Gone with its window, or a web view the engine's browser process took with it.
        if (!self || self->webview_ != webview) return S_OK;
        if (self->accepted(result, "the web view refused the command bridge")) {
          self->bridge_added();
        }
        return S_OK;
      });
  return accepted(webview_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.Get()),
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
  if (!answer_popup_request(request, webview_.Get())) {
    close_popup();
    return;
  }
  // Refused, the engine has the web view all the same: the request is completed, and the
  // window closes.
  if (!watch()) {
    request.deferral->Complete();
    return;
  }
  complete_popup_request(request, window_);
}

void WebviewHost::load() {
  Load next = std::exchange(next_load_, Load{window_address(config_), std::nullopt});
  if (next.failure) {
    error_pages_.show(*next.failure, std::move(next.address));
  } else if (!accepted(webview_->Navigate(next.address.c_str()),
                       "the web view could not load the window's address")) {
    return;
  }
  // The window's first page is on its way: from now on a failure leaves the program running.
  starts_the_program_ = false;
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
      error_pages_.committed();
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

void WebviewHost::close_popup() {
  // Not from inside the engine's own event. Closed as the user closes it, so that its web view
  // goes before the window.
  loop_.post([host = weak_from_this()] {
    if (auto self = host.lock()) SendMessageW(self->window_, WM_CLOSE, 0, 0);
  });
}

bool WebviewHost::watch_processes() {
  return accepted(
      handlers_.add(webview_.Get(), &ICoreWebView2::add_ProcessFailed,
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
  // The page has the keys; the window takes its own (window_input.hpp). Refused, the window's
  // keys work only while the window itself has the focus.
  handlers_.add(
      controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
      &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
      make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
          [window = window_, &loop = loop_](ICoreWebView2Controller*,
                                            ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
            if (args && take_window_key(window, args, loop)) args->put_Handled(TRUE);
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
      return error_pages_.render_process_exited();
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      // Busy is not gone: the page keeps what the user typed unless the user says otherwise.
      return error_pages_.render_process_unresponsive();
    default:
      // Other processes the engine restarts itself.
      return;
  }
}

void WebviewHost::browser_exited() {
  if (state_ != State::attached) return;  // already told by another of its processes
  // Made again, the web view is no longer the program's start.
  starts_the_program_ = false;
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
  bool crash_loop =
      error_pages_.browser_exited() == pages::CrashRecovery::Response::show_error_page;
  next_load_ = {error_pages_.shown_address(),
                crash_loop ? std::optional(pages::LoadFailure::crashed) : std::nullopt};
  ComPtr<ICoreWebView2Environment> dead = environment_;
  release();
  app_.page_left(config_.label);
  engine_lost_(dead.Get());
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

}  // namespace keel::win32
