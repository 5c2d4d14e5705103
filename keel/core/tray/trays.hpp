#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "backend/shell_ops.hpp"
#include "backend/tray_entry.hpp"
#include "groups/command_group.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "images/image.hpp"
#include "menus/menu.hpp"

namespace keel::tray {

class Trays;

// What the desktop shows for a tray icon.
struct TrayLook {
  std::string tooltip;
  std::string title;
  std::shared_ptr<const images::ImageResource> icon;
  std::shared_ptr<menus::MenuItem> menu;
  bool visible = true;
  bool menu_on_left_click = false;
};

// A tray icon a page holds: shown while it lives and is visible, gone from the notification
// area when the page closes it or goes away.
class TrayIcon final : public groups::Resource, public std::enable_shared_from_this<TrayIcon> {
 public:
  explicit TrayIcon(std::string id) : id(std::move(id)) {}
  ~TrayIcon() override;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  const std::string id;
  uint64_t rid = 0;
  std::string webview;  // whose listeners hear it clicked
  TrayLook look;
  std::weak_ptr<Trays> owner;  // set once it is shown
};

// The group's state: the icons by their ids, which are unique among the run's icons.
class Trays : public std::enable_shared_from_this<Trays> {
 public:
  Trays(groups::ResourceTable& resources, ShellOps& shell, groups::EventHub& events)
      : resources_(resources), shell_(shell), events_(events) {}

  // A new icon from the call's arguments, shown and held by the caller.
  std::shared_ptr<TrayIcon> make(const groups::Call& call);
  std::shared_ptr<TrayIcon> held(const groups::Call& call);
  // The icon the caller holds under the page's name for it, or nothing.
  std::shared_ptr<TrayIcon> held_by_id(const groups::Call& call);
  // Shows the icon as it now is, or takes it out of the notification area when hidden. Throws
  // CommandError when the desktop refuses it.
  void show(const TrayIcon& tray);
  void forget(const std::string& id);
  groups::ResourceTable& resources() { return resources_; }

 private:
  TrayEntry entry(const TrayIcon& tray);

  groups::ResourceTable& resources_;
  ShellOps& shell_;
  groups::EventHub& events_;
  std::map<std::string, std::weak_ptr<TrayIcon>, std::less<>> by_id_;
  uint64_t next_id_ = 1;
};

// The image or menu of argument "icon" or "menu" that the caller holds; nothing for null.
std::shared_ptr<const images::ImageResource> icon_argument(groups::ResourceTable& resources,
                                                           const groups::Call& call);
std::shared_ptr<menus::MenuItem> menu_argument(groups::ResourceTable& resources,
                                               const groups::Call& call);

}  // namespace keel::tray
