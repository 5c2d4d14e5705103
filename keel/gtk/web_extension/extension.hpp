#pragma once

#include <webkit2/webkit-web-extension.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "page_channel.hpp"

namespace keel::gtk::web_extension {

// A frame that has had a bridge, with the id of its page: where the UI process sends a
// listener's events. Not referenced: an entry goes with its frame, and so does the document an
// iframe showed.
struct KnownFrame {
  WebKitFrame* frame;
  guint64 page;
  bool main;
};

// What the extension keeps for the life of its web process.
struct Extension {
  // The UI process's setup: the run key, the bridge script and the plug-ins' page scripts.
  std::string key;
  std::string bridge_script;
  std::vector<std::string> page_scripts;
  // A script world of our own, where page scripts cannot change what `self.origin` returns.
  WebKitScriptWorld* origin_world = nullptr;
  // By page id; a channel goes with its page.
  std::map<guint64, std::unique_ptr<PageChannel>> page_channels;
  // By frame id.
  std::map<guint64, KnownFrame> known_frames;
};

// The one extension, made when the engine loads it and before it calls anything else of ours.
Extension& extension();

}  // namespace keel::gtk::web_extension
