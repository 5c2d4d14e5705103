/*
 * Creates tray icons, finds them again and keeps the desktop in step with their looks. The
 * resource table is given the shared pointer to an icon, while by_id_ holds only a weak one, so
 * the id index never keeps an icon alive. When the last owner lets go, the icon's destructor calls
 * back into Trays to drop the id and hide it. Menu and click callbacks given to the desktop lock
 * weak pointers each time they run.
 */
#include "tray/trays.hpp"

#include <optional>

#include "groups/held_resource.hpp"
#include "menus/menus.hpp"
#include "tray/tray.hpp"

namespace keel::tray {

using groups::Call;
using groups::CommandError;
using groups::held_resource;
using groups::ResourceTable;
using images::ImageResource;
using menus::choose_menu_item;
using menus::menu_entry;
using menus::MenuItem;

// The owner is empty until `make` has shown the icon, so one abandoned halfway by an exception
// hides nothing and erases no id. It also fails to lock once the group is gone.
TrayIcon::~TrayIcon() {
  if (auto trays = owner.lock()) trays->forget(id);
}

std::shared_ptr<const ImageResource> icon_argument(ResourceTable& resources, const Call& call) {
  if (call.value("icon").is_null()) return nullptr;
  return held_resource<ImageResource>(resources, call, "icon", "image");
}

std::shared_ptr<MenuItem> menu_argument(ResourceTable& resources, const Call& call) {
  if (call.value("menu").is_null()) return nullptr;
  return menus::held_menu(resources, call, "menu");
}

std::shared_ptr<TrayIcon> Trays::make(const Call& call) {
  auto given = call.optional_string("id");
  auto id = given ? *given : "tray-" + std::to_string(next_id_++);
  if (id.empty()) throw CommandError("argument \"id\" must not be empty");
  // An entry whose icon has died counts as free, and the assignment at the end of this method
  // replaces it.
  if (auto known = by_id_.find(id); known != by_id_.end() && !known->second.expired()) {
    throw CommandError("a tray icon with id \"" + id + "\" exists already");
  }
  auto tray = std::make_shared<TrayIcon>(id);
  tray->webview = call.webview_label();
  auto& look = tray->look;
  look.tooltip = call.optional_string("tooltip").value_or("");
  look.title = call.optional_string("title").value_or("");
  look.icon = icon_argument(resources_, call);
  look.menu = menu_argument(resources_, call);
  look.visible = call.optional_boolean("visible").value_or(true);
  look.menu_on_left_click = call.optional_boolean("show_menu_on_left_click").value_or(false);
  show(*tray);
  // Only an icon that could be shown is the page's.
  tray->owner = weak_from_this();
  tray->rid = resources_.add(call.caller(), tray);
  by_id_[id] = tray;
  return tray;
}

std::shared_ptr<TrayIcon> Trays::held(const Call& call) {
  return held_resource<TrayIcon>(resources_, call, "rid", "tray icon");
}

std::shared_ptr<TrayIcon> Trays::held_by_id(const Call& call) {
  auto known = by_id_.find(call.string("id"));
  if (known == by_id_.end()) return nullptr;
  auto tray = known->second.lock();
  if (!tray) return nullptr;
  // Knowing the id is not enough: the table must also say that this caller holds the icon.
  auto [holding, resource] = resources_.find(tray->rid, call.caller());
  return holding == bridge::Holding::yours ? tray : nullptr;
}

TrayEntry Trays::entry(const TrayIcon& tray) {
  TrayEntry entry;
  entry.id = tray.id;
  const auto& look = tray.look;
  entry.tooltip = look.tooltip;
  entry.title = look.title;
  // This pointer aims at the pixels but shares ownership of the whole image resource, so they stay
  // valid while the entry is kept.
  if (look.icon) entry.icon = std::shared_ptr<const RgbaImage>(look.icon, &look.icon->image());
  entry.menu_on_left_click = look.menu_on_left_click;
  // Weak: the desktop may ask after the page or the group let go.
  auto weak_self = weak_from_this();
  if (look.menu) {
    entry.menu = [weak_self, weak_menu = std::weak_ptr<MenuItem>(look.menu)] {
      auto menu = weak_menu.lock();
      if (!menu) return std::optional<MenuEntry>();
      // Built anew each time the desktop asks, from the menu's items as they are then.
      return std::optional<MenuEntry>(tray_menu(menu_entry(*menu, [weak_self](MenuItem& item) {
        if (auto self = weak_self.lock()) choose_menu_item(item, self->events_);
      })));
    };
  }
  entry.clicked = [weak_self, weak_tray = tray.weak_from_this()](TrayButton button,
                                                                 PhysicalPosition at) {
    auto self = weak_self.lock();
    auto clicked = weak_tray.lock();
    if (self && clicked) {
      self->events_.emit_to(clicked->webview, kTrayEvent,
                            tray_click_payload(clicked->id, button, at));
    }
  };
  return entry;
}

void Trays::show(const TrayIcon& tray) {
  // A hidden icon's look may go on changing; the next visible show sends all of it, since `entry`
  // reads the whole look.
  if (!tray.look.visible) {
    shell_.hide_tray(tray.id);
    return;
  }
  if (auto error = shell_.show_tray(entry(tray))) throw CommandError(error->description);
}

// `id` refers to the dying icon's own member, which outlives the destructor's body. A reference to
// the map's key would dangle after the erase.
void Trays::forget(const std::string& id) {
  by_id_.erase(id);
  shell_.hide_tray(id);
}

}  // namespace keel::tray
