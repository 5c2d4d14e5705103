#include "engine_loader.hpp"

#include "com_callback.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

// The factory's second argument: where the client library comes from.
constexpr int kInstalledRuntime = 0;
constexpr int kFixedFolder = 1;

}  // namespace

std::optional<Error> create_engine_environment(const engine::EngineInstallation& installation,
                                               const std::string& user_data_folder,
                                               EnvironmentReady ready) {
  std::string path = engine::engine_library(installation.folder);
  // Searching beside the library needs its full path; a relative folder is taken from the
  // current folder, where discovery found the library.
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(system::to_wide(path).c_str(), static_cast<DWORD>(full.size()),
                                  full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    return Error{"failed to load the WebView2 runtime's library " + path +
                 ": its full path cannot be formed"};
  }
  full.resize(length);
  // Never unloaded: the engine keeps calling into it for the life of the process. Its own
  // dependencies are looked for beside it, not in the program's folder.
  HMODULE library = LoadLibraryExW(
      full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!library) {
    return Error{"failed to load the WebView2 runtime's library " + path + ": " +
                 system::system_message(GetLastError())};
  }
  auto factory =
      reinterpret_cast<CreateWebViewEnvironmentWithOptionsInternalFunction>(reinterpret_cast<void*>(
          GetProcAddress(library, "CreateWebViewEnvironmentWithOptionsInternal")));
  if (!factory) {
    return Error{"the WebView2 runtime's library " + path +
                 " does not export CreateWebViewEnvironmentWithOptionsInternal"};
  }
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [ready = std::move(ready)](HRESULT result, ICoreWebView2Environment* environment) {
        ready(result, environment);
        return S_OK;
      });
  int kind = installation.kind == engine::EngineInstallation::Kind::fixed_folder
                 ? kFixedFolder
                 : kInstalledRuntime;
  HRESULT result =
      factory(true, kind, system::to_wide(user_data_folder).c_str(), nullptr, handler.Get());
  if (FAILED(result)) {
    return Error{"the WebView2 runtime refused to start: " + system::system_message(result)};
  }
  return std::nullopt;
}

}  // namespace keel::win32
