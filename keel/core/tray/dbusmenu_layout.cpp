/*
 * Numbers a menu tree once, at construction, and files each item's action in a separate map under
 * the same number. Looking an item up walks the tree from the root, while choosing one goes
 * straight to the map, so an item without an action can be found yet activates nothing.
 */
#include "tray/dbusmenu_layout.hpp"

#include "menus/menu_text.hpp"

namespace keel::tray {

MenuLayout::MenuLayout(const MenuEntry& menu) {
  root_.id = next_id_++;
  root_.properties["children-display"] = std::string("submenu");
  for (const auto& item : menu.items)
    root_.children.push_back(node(item));
}

MenuNode MenuLayout::node(const MenuEntry& entry) {
  MenuNode node;
  // Taken before the children are built, so a parent's number comes before theirs: a submenu
  // numbered 2 with two plain items gives them 3 and 4.
  node.id = next_id_++;
  auto& properties = node.properties;
  if (entry.kind == MenuEntry::Kind::separator) {
    properties["type"] = std::string("separator");
    return node;
  }
  properties["label"] = menu_label(entry.text);
  if (!entry.enabled) properties["enabled"] = false;
  if (entry.kind == MenuEntry::Kind::check) {
    properties["toggle-type"] = std::string("checkmark");
    properties["toggle-state"] = int32_t{entry.checked ? 1 : 0};
  }
  if (entry.kind == MenuEntry::Kind::submenu) {
    properties["children-display"] = std::string("submenu");
    for (const auto& item : entry.items)
      node.children.push_back(this->node(item));
  }
  // Separators have returned by now, so they take a number but never an action.
  if (entry.activate) activations_[node.id] = entry.activate;
  return node;
}

namespace {

const MenuNode* find_in(const MenuNode& node, int32_t id) {
  if (node.id == id) return &node;
  for (const auto& child : node.children) {
    if (const auto* found = find_in(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

const MenuNode* MenuLayout::find(int32_t id) const {
  return find_in(root_, id);
}

bool MenuLayout::activate(int32_t id) const {
  auto found = activations_.find(id);
  if (found == activations_.end()) return false;
  // A copy: what the item does may lead to a new layout replacing this one.
  auto run = found->second;
  run();
  return true;
}

std::string menu_label(std::string_view text) {
  return menus::with_marks_doubled(text, '_');
}

}  // namespace keel::tray
