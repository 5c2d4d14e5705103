/*
 * Registers a shell script as default application through three files: the script, a desktop entry
 * that runs it and the list that names this entry for each type.
 */
#include "recording_handler.hpp"

#include <cstdlib>
#include <fstream>

namespace live {

void install_recording_handler(const std::filesystem::path& record,
                               const std::vector<std::string>& types) {
  namespace fs = std::filesystem;
  fs::path data = std::getenv("XDG_DATA_HOME"), config = std::getenv("XDG_CONFIG_HOME");
  fs::create_directories(data / "applications");
  fs::create_directories(config);
  fs::path recorder = fs::path(std::getenv("HOME")) / "record-opened.sh";
  // The temporary stream closes here, so the script is complete before it is made executable.
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
  fs::permissions(recorder, fs::perms::owner_all);
  std::ofstream entry(data / "applications" / "keel-recorder.desktop");
  entry << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string()
        << " %u\nMimeType=";
  std::ofstream list(config / "mimeapps.list");
  list << "[Default Applications]\n";
  for (const auto& type : types) {
    // For "text/html" the entry gets "text/html;" and the list "text/html=keel-recorder.desktop".
    entry << type << ";";
    list << type << "=keel-recorder.desktop\n";
  }
  entry << "\n";
}

}  // namespace live
