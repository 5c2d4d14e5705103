/*
 * Fills in the system's save dialog, runs it modally and turns its outcome into a UTF-8 path or
 * nothing. A dialog that cannot be created, a cancelled one and a result without a file system
 * path all end as nothing, so the caller cannot tell them apart. COM must already be set up on the
 * calling thread.
 */
#include "save_dialog.hpp"

#include <shobjidl.h>
#include <wrl/client.h>

#include "downloads/texts.hpp"
#include "engine_text.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {

std::optional<std::string> ask_save_path(HWND owner, const std::string& name,
                                         const std::optional<std::string>& folder) {
  Microsoft::WRL::ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return std::nullopt;  // no dialog, no place chosen: nothing is saved
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The user agrees to replace a file here; the download then takes its place once complete.
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOREADONLYRETURN);
  dialog->SetTitle(system::to_wide(downloads::kSaveDialogTitle).c_str());
  if (folder) {
    Microsoft::WRL::ComPtr<IShellItem> start;
    // A folder that cannot be resolved is passed over, and the dialog then picks its own starting
    // place.
    if (SUCCEEDED(SHCreateItemFromParsingName(system::to_wide(*folder).c_str(), nullptr,
                                              IID_PPV_ARGS(&start)))) {
      dialog->SetFolder(start.Get());
    }
  }
  dialog->SetFileName(system::to_wide(name).c_str());
  Microsoft::WRL::ComPtr<IShellItem> chosen;
  EngineText path;
  // Show reports a cancel as a failure code, so GetResult is reached only after a choice was made.
  if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(&chosen)) ||
      FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, path.put()))) {
    return std::nullopt;
  }
  return path.utf8();
}

}  // namespace keel::win32
