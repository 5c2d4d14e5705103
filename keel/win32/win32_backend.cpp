#include "win32_backend.hpp"

#include <objbase.h>
#include <shobjidl.h>

#include "com_callback.hpp"
#include "engine_loader.hpp"
#include "engine_probe.hpp"
#include "main_window.hpp"
#include "missing_engine_dialog.hpp"
#include "popup_window.hpp"
#include "single_instance.hpp"
#include "system/runtime_folder.hpp"
#include "system/warn.hpp"
#include "system/win32/win32_text.hpp"
#include "window_menus.hpp"

namespace keel::win32 {

bool Win32Backend::forward_to_running_instance() {
  return win32::forward_to_running_instance(app_.context().config.identifier,
                                            [this] { app_.launched_again(); });
}

std::optional<Error> Win32Backend::create_event_loop() {
  // Before the first window: the taskbar groups the program's windows, pins it and shows its
  // notifications under the identifier, which its Start menu shortcut carries too. Refused,
  // Windows goes by the program's path, and the engine names the windows itself.
  SetCurrentProcessExplicitAppUserModelID(
      system::to_wide(app_.context().config.identifier).c_str());
  // The shell's file operations and the web engine want a single-threaded apartment.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) return Error{"failed to initialise COM: " + system::system_message(com)};
  if (auto error = register_main_window_class()) return error;
  if (!loop_calls_.create()) {
    return Error{"failed to create the event loop's window: " +
                 system::system_message(GetLastError())};
  }
  return std::nullopt;
}

int Win32Backend::run_loop(std::function<void()> ready) {
  loop_calls_.post(std::move(ready));
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    if (translate_menu_key(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // GetMessage fails only for a broken loop, which ends the program as an error.
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

void Win32Backend::quit_loop(int status) {
  PostQuitMessage(status);
}

MainWindowEvents Win32Backend::window_events(const std::string& label, window::WindowKind kind) {
  return {[this, label] { close_webviews(label); },
          [this, label, kind] {
            hosts_.erase(label);
            windows_.erase(label);
            popups_.erase(label);
            app_.page_left(label);
            app_.window_closed(kind);
          },
          [this, label] {
            if (auto* host = host_of(label)) host->fit();
          },
          [this, label] {
            if (auto* host = host_of(label)) host->moved();
          },
          [this, label] {
            if (auto* host = host_of(label)) host->focus();
          }};
}

void Win32Backend::close_webviews(const std::string& label) {
  auto window = windows_.find(label);
  if (window == windows_.end()) return;
  // Its popups, which it owns, are destroyed with it without being asked to close.
  for (const auto& [owned, each] : windows_) {
    if (GetWindow(each, GW_OWNER) == window->second) close_webviews(owned);
  }
  if (auto* host = host_of(label)) host->close();
}

std::optional<Error> Win32Backend::create_window(const WindowConfig& config) {
  auto created = create_main_window(config, app_.context().default_window_icon,
                                    window_events(config.label, window::WindowKind::defined));
  if (auto* error = std::get_if<Error>(&created)) return *error;
  HWND window = std::get<HWND>(created);
  windows_[config.label] = window;
  app_.window_opened(window::WindowKind::defined);
  return attach_webview(window, config);
}

void Win32Backend::open_popup(const WebviewHost& opener, PopupRequest request) {
  // Being remade after the engine went: the page gets no window, as with any refusal.
  if (!environment_) return request.refuse();
  auto labels = shell_ops_.window_labels();
  std::string label = popup_labels_.next(app_.context().config.app.windows, labels);
  auto config = std::make_unique<WindowConfig>(
      popup_definition(opener.config(), opener.window(), label, features_of(request.args.Get())));
  // Owned by the opener's window, it stays in front of it and closes with it.
  auto created =
      create_main_window(*config, app_.context().default_window_icon,
                         window_events(label, window::WindowKind::popup), opener.window());
  if (std::holds_alternative<Error>(created)) return request.refuse();
  HWND window = std::get<HWND>(created);
  windows_[label] = window;
  app_.window_opened(window::WindowKind::popup);
  auto host = make_host(*config, window::WindowKind::popup, window);
  popups_[label] = std::move(config);
  hosts_[label] = host;
  host->create_popup(environment_.Get(), std::move(request));
}

std::span<const WindowFeature> Win32Backend::window_features() const {
  // The window's buttons, carried out by its styles (main_window.cpp); its colour, painted by the
  // window and its web view; page zoom, the web view's setting.
  static constexpr WindowFeature kCarriedOut[] = {
      WindowFeature::maximizable, WindowFeature::minimizable, WindowFeature::background_color,
      WindowFeature::zoom_hotkeys_enabled};
  return kCarriedOut;
}

void Win32Backend::bring_forward(std::string_view window_label) {
  auto found = windows_.find(window_label);
  if (found == windows_.end()) return;
  if (IsIconic(found->second)) ShowWindow(found->second, SW_RESTORE);
  SetForegroundWindow(found->second);
}

std::variant<engine::EngineInstallation, engine::NoEngine> Win32Backend::find_engine() const {
  return engine::find_engine(
      system_engine_probe(),
      system::configured_runtime_folder(app_.context().config.bundle.web_engine_install));
}

std::optional<Error> Win32Backend::attach_webview(HWND window, const WindowConfig& config) {
  if (!installation_) {
    auto found = find_engine();
    if (auto* lack = std::get_if<engine::NoEngine>(&found)) {
      show_missing_engine_dialog(window, *lack);
      return Error{engine::missing_engine_error(*lack)};
    }
    installation_ = std::get<engine::EngineInstallation>(found);
    if (auto error = start_environment()) return error;
  }
  auto host = make_host(config, window::WindowKind::defined, window);
  // Only the first window's first web view is the program's start.
  if (hosts_.empty()) host->starts_the_program();
  hosts_[config.label] = host;
  if (environment_) host->create(environment_.Get());
  return std::nullopt;
}

std::shared_ptr<WebviewHost> Win32Backend::make_host(const WindowConfig& config,
                                                     window::WindowKind kind, HWND window) {
  return std::make_shared<WebviewHost>(
      app_, config, kind, window, loop_calls_, app_.site_permissions(),
      [this](ICoreWebView2Environment* dead) { engine_lost(dead); },
      [this](const WebviewHost& opener, PopupRequest request) {
        open_popup(opener, std::move(request));
      });
}

std::optional<Error> Win32Backend::start_environment() {
  // The folder pages are told of (engine/engine_folders.hpp).
  auto folders = app_.engine_folders();
  if (auto* error = std::get_if<Error>(&folders)) return *error;
  return create_engine_environment(
      *installation_, std::get<engine::EngineFolders>(folders).data,
      [this](HRESULT result, Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment) {
        restarting_ = false;
        if (FAILED(result) || !environment) {
          std::string reason =
              "the WebView2 runtime could not start: " + system::system_message(result);
          if (!environment_made_) fail_setup(reason);
          return environment_failed(reason);
        }
        environment_made_ = true;
        environment_ = environment;
        create_waiting_webviews();
      });
}

void Win32Backend::engine_lost(ICoreWebView2Environment* dead) {
  // Each web view of the environment tells of its end: the first starts a new environment, and
  // the others wait for it, or take it if it is already there. A window that failed to make
  // its web view and tries again takes the environment, or makes it again if that failed too.
  if (dead && environment_.Get() == dead) {
    environment_.Reset();
    restart_after(dead);
  } else if (environment_) {
    create_waiting_webviews();
  } else if (!dead && !restarting_) {
    restart_environment();
  }
}

void Win32Backend::restart_after(ICoreWebView2Environment* dead) {
  restarting_ = true;
  // The old browser may still hold the data folder, which a new one on the same folder would
  // then fail to take: where the runtime tells when it has let go of everything, the new
  // environment waits for that. An older runtime's is made at once.
  Microsoft::WRL::ComPtr<ICoreWebView2Environment5> told;
  if (SUCCEEDED(dead->QueryInterface(IID_PPV_ARGS(&told))) &&
      SUCCEEDED(browser_exit_.add(told.Get(), &ICoreWebView2Environment5::add_BrowserProcessExited,
                                  &ICoreWebView2Environment5::remove_BrowserProcessExited,
                                  make_handler<ICoreWebView2BrowserProcessExitedEventHandler>(
                                      [this](ICoreWebView2Environment*, IUnknown*) {
                                        // Not from inside the engine's own event.
                                        loop_calls_.post([this] {
                                          browser_exit_.remove_all();
                                          restart_environment();
                                        });
                                        return S_OK;
                                      })))) {
    return;
  }
  restart_environment();
}

void Win32Backend::restart_environment() {
  restarting_ = true;
  // The runtime may have been updated meanwhile; should it be gone, the one found before is
  // tried, and its failure told.
  auto found = find_engine();
  if (auto* installation = std::get_if<engine::EngineInstallation>(&found)) {
    installation_ = *installation;
  }
  if (auto error = start_environment()) {
    restarting_ = false;
    environment_failed(error->description);
  }
}

void Win32Backend::environment_failed(const std::string& reason) {
  for (const auto& [label, host] : hosts_) {
    if (host->waits_for_engine()) host->close_or_offer_reload(reason);
  }
}

void Win32Backend::create_waiting_webviews() {
  for (const auto& [label, host] : hosts_) {
    if (host->waits_for_engine()) host->create(environment_.Get());
  }
}

WebviewHost* Win32Backend::host_of(std::string_view label) {
  auto found = hosts_.find(label);
  return found == hosts_.end() ? nullptr : found->second.get();
}

bool Win32Backend::deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                                      const nlohmann::json& payload) {
  auto* host = host_of(listener.webview);
  if (!host) return false;
  if (!host->deliver(listener, callback_id, payload)) {
    loop_calls_.post([this, listener] { app_.caller_left(listener); });
  }
  return true;
}

}  // namespace keel::win32
