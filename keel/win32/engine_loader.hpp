#pragma once

#include <wrl/client.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/engine_discovery.hpp"
#include "keel/error.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

using EnvironmentReady =
    std::function<void(HRESULT, Microsoft::WRL::ComPtr<ICoreWebView2Environment>)>;

// Starts making the engine's environment from the installation's own client library, without
// the SDK's loader library: the library's exported factory, told whether the installation is a
// fixed folder. `ready` is called later, on this thread's message loop. An error, and no call,
// when the library cannot be loaded or refuses at once.
std::optional<Error> create_engine_environment(const engine::EngineInstallation& installation,
                                               const std::string& user_data_folder,
                                               EnvironmentReady ready);

}  // namespace keel::win32
