#include "win32_backend.hpp"

#include <objbase.h>

#include "engine_loader.hpp"
#include "engine_probe.hpp"
#include "keel/fatal.hpp"
#include "main_window.hpp"
#include "missing_engine_dialog.hpp"
#include "popup_window.hpp"
#include "single_instance.hpp"
#include "system/runtime_folder.hpp"
#include "system/win32/win32_text.hpp"
#include "window_menus.hpp"

namespace keel::win32 {

bool Win32Backend::forward_to_running_instance() {
  return win32::forward_to_running_instance(app_.context().config.identifier,
                                            [this] { app_.launched_again(); });
}

std::optional<Error> Win32Backend::create_event_loop() {
  // Before any web view exists: the engine reads the variable when its environment is made.
  if (auto error =
          system::apply_fixed_runtime_folder(app_.context().config.bundle.web_engine_install)) {
    fatal(error->description);
  }
  // Sizes are the window definition's logical pixels at each monitor's own DPI. The process
  // asks for this itself; the manifest declares no DPI awareness.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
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
  return {[this, label, kind] {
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
            if (auto* host = host_of(label)) host->focus();
          }};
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
  // The window's buttons, carried out by its styles (main_window.cpp).
  static constexpr WindowFeature kCarriedOut[] = {WindowFeature::maximizable,
                                                  WindowFeature::minimizable};
  return kCarriedOut;
}

void Win32Backend::bring_forward(std::string_view window_label) {
  auto found = windows_.find(window_label);
  if (found == windows_.end()) return;
  if (IsIconic(found->second)) ShowWindow(found->second, SW_RESTORE);
  SetForegroundWindow(found->second);
}

std::optional<Error> Win32Backend::attach_webview(HWND window, const WindowConfig& config) {
  if (!installation_) {
    auto found = engine::find_engine(system_engine_probe());
    if (!found) {
      show_missing_engine_dialog(window, desktop_);
      return Error{std::string(engine::kMissingEngineError)};
    }
    installation_ = *found;
    if (auto error = start_environment()) return error;
  }
  auto host = make_host(config, window::WindowKind::defined, window);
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
        if (FAILED(result) || !environment) {
          fail_setup("the WebView2 runtime could not start: " + system::system_message(result));
        }
        environment_ = environment;
        create_waiting_webviews();
      });
}

void Win32Backend::engine_lost(ICoreWebView2Environment* dead) {
  // Each web view of the environment tells of its end: the first starts a new environment, and
  // the others wait for it, or take it if it is already there.
  if (environment_.Get() == dead) {
    environment_.Reset();
    if (auto error = start_environment()) fail_setup(error->description);
  } else if (environment_) {
    create_waiting_webviews();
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
