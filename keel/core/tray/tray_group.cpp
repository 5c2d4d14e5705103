/*
 * Builds the command group through which pages create, find, change and close tray icons. The
 * handlers share one Trays object, which keeps the icons and talks to the desktop. Setters that
 * alter an icon go through `change`, which finds it by the call's rid, edits its TrayLook and
 * shows the icon again from that look. The remaining handlers call Trays themselves, and two of
 * them check their arguments without altering the icon.
 */
#include "tray/tray_group.hpp"

#include <array>
#include <functional>

#include "backend/unsupported.hpp"
#include "groups/held_change.hpp"
#include "places/paths.hpp"
#include "tray/trays.hpp"

namespace keel::tray {

using groups::Call;
using groups::CommandError;
using groups::CommandGroup;
using groups::EventHub;
using groups::ResourceTable;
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
// The same twelve names as above in another order, so a new command has to be added to both lists
// to be on by default.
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
// The extern declaration in the header gives this constexpr object external linkage; without that
// declaration in view the name would be local to this file.
constexpr access::Vocabulary kTrayVocabulary{"core:tray", kTrayCommands, kTrayDefaults};

namespace {

using nlohmann::json;

// Returns quietly when as_template is false and throws when it is true.
void refuse_template(const Call& call) {
  if (call.boolean("as_template")) {
    throw CommandError(unsupported("template icons belong to another desktop").description);
  }
}

}  // namespace

std::unique_ptr<Plugin> make_tray_group(ResourceTable& resources, ShellOps& shell,
                                        EventHub& events) {
  // Shared because each handler that needs the state captures its own pointer, which keeps it
  // alive as long as the handlers. Trays also calls weak_from_this, which yields a usable pointer
  // only for an object owned by a shared_ptr.
  auto trays = std::make_shared<Trays>(resources, shell, events);
  // Commands on one icon: they change how it looks, then show it as it now is.
  auto change = [trays](std::function<void(const Call&, TrayLook&)> apply) {
    // The four functions find the icon, reach its look, edit the look and show the result. `apply`
    // is captured by copy, as the handler runs long after this lambda has returned.
    return groups::change_and_show<TrayIcon>(
        [trays](const Call& call) { return trays->held(call); },
        [](TrayIcon& tray) -> TrayLook& { return tray.look; },
        [apply](const Call& call, TrayIcon& tray) { apply(call, tray.look); },
        [trays](TrayIcon& tray) { trays->show(tray); });
  };
  CommandGroup::Commands commands{
      {"new",
       [trays](const Call& call) {
         auto tray = trays->make(call);
         // The rid is what the setters take; the id serves get_by_id and remove_by_id.
         return json{{"rid", tray->rid}, {"id", tray->id}};
       }},
      {"get_by_id",
       [trays](const Call& call) -> json {
         auto tray = trays->held_by_id(call);
         // Null stands both for an id nobody uses and for an icon another page holds, so a page
         // cannot tell the two apart.
         return tray ? json(tray->rid) : json();
       }},
      {"remove_by_id",
       [trays](const Call& call) -> json {
         auto tray = trays->held_by_id(call);
         if (!tray) {
           throw CommandError("this page holds no tray icon with id \"" + call.string("id") + "\"");
         }
         // `tray` still keeps the icon alive here, so its destructor, which takes it off the
         // desktop, runs no earlier than the end of this handler.
         trays->resources().close(tray->rid, call.caller());
         return json();
       }},
      {"set_icon", change([trays](const Call& call, TrayLook& tray) {
         // A null "icon" clears the picture, as icon_argument then returns nullptr.
         tray.icon = icon_argument(trays->resources(), call);
       })},
      {"set_icon_with_as_template", change([trays](const Call& call, TrayLook& tray) {
         // Checked before the assignment, so a refused call leaves the icon's picture as it was.
         refuse_template(call);
         tray.icon = icon_argument(trays->resources(), call);
       })},
      {"set_icon_as_template",
       [trays](const Call& call) -> json {
         // The icon returned is dropped: nothing in its look changes, so there is nothing to show
         // again and no need of `change`.
         trays->held(call);
         refuse_template(call);
         return json();
       }},
      {"set_menu", change([trays](const Call& call, TrayLook& tray) {
         tray.menu = menu_argument(trays->resources(), call);
       })},
      {"set_tooltip", change([](const Call& call, TrayLook& tray) {
         // A call without a tooltip clears the old one rather than keeping it.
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
         // A missing path is accepted; a relative one such as "icons" is refused.
         if (path && !paths::is_absolute(*path)) {
           throw CommandError("argument \"path\" must be an absolute path");
         }
         return json();
       }},
  };
  return std::make_unique<CommandGroup>(kTrayVocabulary, std::move(commands));
}

}  // namespace keel::tray
