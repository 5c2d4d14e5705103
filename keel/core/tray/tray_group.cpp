#include "tray/tray_group.hpp"

#include <array>
#include <map>

#include "backend/unsupported.hpp"
#include "groups/groups.hpp"
#include "groups/held_resource.hpp"
#include "images/image.hpp"
#include "menus/menu.hpp"
#include "menus/menus.hpp"
#include "places/paths.hpp"
#include "tray/tray.hpp"

namespace keel::tray {

using groups::Call;
using groups::CommandError;
using groups::CommandGroup;
using groups::EventHub;
using groups::held_resource;
using groups::Resource;
using groups::ResourceTable;
using images::ImageResource;
using menus::choose_menu_item;
using menus::menu_entry;
using menus::MenuItem;
namespace paths = places::paths;

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 12> kTrayCommands = {"get_by_id",
                                                            "new",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_menu",
                                                            "set_show_menu_on_left_click",
                                                            "set_temp_dir_path",
                                                            "set_title",
                                                            "set_tooltip",
                                                            "set_visible"};
constexpr std::array<std::string_view, 12> kTrayDefaults = {"new",
                                                            "get_by_id",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_menu",
                                                            "set_tooltip",
                                                            "set_title",
                                                            "set_visible",
                                                            "set_temp_dir_path",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_show_menu_on_left_click"};
constexpr access::Vocabulary kTrayVocabulary{"core:tray", kTrayCommands, kTrayDefaults};

namespace {

using nlohmann::json;

class Trays;

// What the desktop shows for a tray icon.
struct TrayLook {
  std::string tooltip;
  std::string title;
  std::shared_ptr<const ImageResource> icon;
  std::shared_ptr<MenuItem> menu;
  bool visible = true;
  bool menu_on_left_click = false;
};

// A tray icon a page holds: shown while it lives and is visible, gone from the notification
// area when the page closes it or goes away.
class TrayIcon final : public Resource, public std::enable_shared_from_this<TrayIcon> {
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
  Trays(ResourceTable& resources, ShellOps& shell, EventHub& events)
      : resources_(resources), shell_(shell), events_(events) {}

  std::shared_ptr<TrayIcon> make(const Call& call);
  std::shared_ptr<TrayIcon> held(const Call& call) {
    return held_resource<TrayIcon>(resources_, call, "rid", "tray icon");
  }
  // The icon the caller holds under the page's name for it, or nothing.
  std::shared_ptr<TrayIcon> held_by_id(const Call& call);
  // Shows the icon as it now is, or takes it out of the notification area when hidden.
  void show(const TrayIcon& tray);
  void forget(const std::string& id);
  ResourceTable& resources() { return resources_; }

 private:
  TrayEntry entry(const TrayIcon& tray);

  ResourceTable& resources_;
  ShellOps& shell_;
  EventHub& events_;
  std::map<std::string, std::weak_ptr<TrayIcon>, std::less<>> by_id_;
  uint64_t next_id_ = 1;
};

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

std::shared_ptr<TrayIcon> Trays::held_by_id(const Call& call) {
  auto known = by_id_.find(call.string("id"));
  if (known == by_id_.end()) return nullptr;
  auto tray = known->second.lock();
  if (!tray) return nullptr;
  auto [holding, resource] = resources_.find(tray->rid, call.caller());
  return holding == bridge::Holding::yours ? tray : nullptr;
}

TrayEntry Trays::entry(const TrayIcon& tray) {
  TrayEntry entry;
  entry.id = tray.id;
  const auto& look = tray.look;
  entry.tooltip = look.tooltip;
  entry.title = look.title;
  if (look.icon) entry.icon = std::shared_ptr<const RgbaImage>(look.icon, &look.icon->image());
  entry.menu_on_left_click = look.menu_on_left_click;
  // Weak: the desktop may ask after the page or the group let go.
  auto weak_self = weak_from_this();
  if (look.menu) {
    entry.menu = [weak_self, weak_menu = std::weak_ptr<MenuItem>(look.menu)] {
      auto menu = weak_menu.lock();
      if (!menu) return std::optional<MenuEntry>();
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
  if (!tray.look.visible) {
    shell_.hide_tray(tray.id);
    return;
  }
  if (auto error = shell_.show_tray(entry(tray))) throw CommandError(error->description);
}

void Trays::forget(const std::string& id) {
  by_id_.erase(id);
  shell_.hide_tray(id);
}

void refuse_template(const Call& call) {
  if (call.boolean("as_template")) {
    throw CommandError(unsupported("template icons belong to another desktop").description);
  }
}

}  // namespace

std::unique_ptr<Plugin> make_tray_group(ResourceTable& resources, ShellOps& shell,
                                        EventHub& events) {
  auto trays = std::make_shared<Trays>(resources, shell, events);
  // Commands on one icon: they change it, then show it as it now is. A change the desktop
  // refuses is taken back, so that the page's icon stays as the desktop shows it.
  auto change = [trays](std::function<void(const Call&, TrayLook&)> apply) {
    return [trays, apply](const Call& call) -> json {
      auto tray = trays->held(call);
      auto before = tray->look;
      apply(call, tray->look);
      try {
        trays->show(*tray);
      } catch (const CommandError&) {
        tray->look = std::move(before);
        throw;
      }
      return json();
    };
  };
  CommandGroup::Commands commands{
      {"new",
       [trays](const Call& call) {
         auto tray = trays->make(call);
         return json{{"rid", tray->rid}, {"id", tray->id}};
       }},
      {"get_by_id",
       [trays](const Call& call) -> json {
         auto tray = trays->held_by_id(call);
         return tray ? json(tray->rid) : json();
       }},
      {"remove_by_id",
       [trays](const Call& call) -> json {
         auto tray = trays->held_by_id(call);
         if (!tray) {
           throw CommandError("this page holds no tray icon with id \"" + call.string("id") + "\"");
         }
         trays->resources().close(tray->rid, call.caller());
         return json();
       }},
      {"set_icon", change([trays](const Call& call, TrayLook& tray) {
         tray.icon = icon_argument(trays->resources(), call);
       })},
      {"set_icon_with_as_template", change([trays](const Call& call, TrayLook& tray) {
         refuse_template(call);
         tray.icon = icon_argument(trays->resources(), call);
       })},
      {"set_icon_as_template",
       [trays](const Call& call) -> json {
         trays->held(call);
         refuse_template(call);
         return json();
       }},
      {"set_menu", change([trays](const Call& call, TrayLook& tray) {
         tray.menu = menu_argument(trays->resources(), call);
       })},
      {"set_tooltip", change([](const Call& call, TrayLook& tray) {
         tray.tooltip = call.optional_string("tooltip").value_or("");
       })},
      {"set_title", change([](const Call& call, TrayLook& tray) {
         tray.title = call.optional_string("title").value_or("");
       })},
      {"set_visible",
       change([](const Call& call, TrayLook& tray) { tray.visible = call.boolean("visible"); })},
      {"set_show_menu_on_left_click", change([](const Call& call, TrayLook& tray) {
         tray.menu_on_left_click = call.boolean("show");
       })},
      // Icons travel to the desktop as pixels, so no file is written in the folder: it is
      // checked and taken as the page gives it.
      {"set_temp_dir_path",
       [trays](const Call& call) -> json {
         trays->held(call);
         auto path = call.optional_string("path");
         if (path && !paths::is_absolute(*path)) {
           throw CommandError("argument \"path\" must be an absolute path");
         }
         return json();
       }},
  };
  return std::make_unique<CommandGroup>(kTrayVocabulary, std::move(commands));
}

}  // namespace keel::tray
