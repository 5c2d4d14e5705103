/*
 * Builds the built-in command groups over one set of shared services and lists the vocabularies
 * their permissions are made from. The two lists are written out separately, so a group added to
 * one does not appear in the other.
 */
#include "builtin_groups.hpp"

#include "groups/groups.hpp"
#include "images/image_group.hpp"
#include "menus/menu_group.hpp"
#include "tray/tray_group.hpp"

namespace keel::groups {

std::vector<std::unique_ptr<Plugin>> make_builtin_groups(const GroupServices& services) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(make_path_group(services.environment, services.context.config.identifier));
  groups.push_back(make_event_group(services.events));
  groups.push_back(make_window_group(services.shell));
  groups.push_back(make_webview_group(services.shell));
  groups.push_back(make_app_group(services.context, services.environment, services.events));
  // The image, menu and tray groups are given this same table, so all four work on one set of
  // resources.
  groups.push_back(make_resources_group(services.resources));
  groups.push_back(images::make_image_group(services.resources, services.shell));
  groups.push_back(menus::make_menu_group(services.resources, services.shell, services.events));
  groups.push_back(make_channel_group(services.channels));
  groups.push_back(tray::make_tray_group(services.resources, services.shell, services.events));
  return groups;
}

std::span<const access::Vocabulary* const> builtin_vocabularies() {
  // Static, because the returned span only points at the array and must stay valid after the call.
  static constexpr const access::Vocabulary* kAll[] = {
      &kPathVocabulary,      &kEventVocabulary,       &kWindowVocabulary,
      &kWebviewVocabulary,   &kAppVocabulary,         &images::kImageVocabulary,
      &kResourcesVocabulary, &menus::kMenuVocabulary, &tray::kTrayVocabulary};
  return kAll;
}

}  // namespace keel::groups
