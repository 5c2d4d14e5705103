/*
 * Checks how a tree of menu entries becomes the numbered nodes and properties that a desktop reads
 * over D-Bus, and how an id coming back leads to the entry's callback. The fixture builds one
 * sample menu whose callbacks write to a shared list, so a test can see what ran and in which
 * order. A separate test covers the byte order of icon pixels.
 */
#include "tray/dbusmenu_layout.hpp"

#include <gtest/gtest.h>

#include "tray/icon_pixmap.hpp"

namespace {

using keel::MenuEntry;
using keel::tray::MenuLayout;
using keel::tray::MenuNode;
using keel::tray::MenuProperty;
using Properties = std::map<std::string, MenuProperty, std::less<>>;

MenuEntry item(MenuEntry::Kind kind, std::string text, std::vector<MenuEntry> items = {}) {
  MenuEntry entry;
  entry.kind = kind;
  entry.text = std::move(text);
  entry.items = std::move(items);
  return entry;
}

// "File" > ("Save_as", "Autosave" (checked), separator, "Quit"), "Help" (disabled).
class DbusMenuLayout : public ::testing::Test {
 protected:
  DbusMenuLayout() {
    auto save = item(MenuEntry::Kind::normal, "Save_as");
    // The menu takes copies of these entries, but the captured pointer still leads to this
    // fixture, so the copies write to the same list.
    save.activate = [this] { chosen.push_back("save"); };
    auto autosave = item(MenuEntry::Kind::check, "Autosave");
    autosave.checked = true;
    autosave.activate = [this] { chosen.push_back("autosave"); };
    auto quit = item(MenuEntry::Kind::action, "Quit");
    // Quit carries an action and no callback, which is why activating its id later reports false.
    quit.action = keel::MenuAction::quit;
    auto help = item(MenuEntry::Kind::normal, "Help");
    help.enabled = false;
    menu = item(MenuEntry::Kind::submenu, "",
                {item(MenuEntry::Kind::submenu, "File",
                      {save, autosave, item(MenuEntry::Kind::separator, ""), quit}),
                 help});
  }

  MenuEntry menu;
  std::vector<std::string> chosen;
};

TEST_F(DbusMenuLayout, NumbersItemsInOrderWithTheirProperties) {
  MenuLayout layout(menu);
  const MenuNode& root = layout.root();
  EXPECT_EQ(root.id, 0);
  EXPECT_EQ(root.properties, (Properties{{"children-display", std::string("submenu")}}));
  ASSERT_EQ(root.children.size(), 2u);
  const auto& file = root.children[0];
  EXPECT_EQ(file.id, 1);
  EXPECT_EQ(file.properties, (Properties{{"label", std::string("File")},
                                         {"children-display", std::string("submenu")}}));
  ASSERT_EQ(file.children.size(), 4u);
  struct Case {
    int32_t id;
    Properties properties;
  };
  // Ids run depth first: root 0, File 1, its four children 2 to 5, then Help 6. A submenu's
  // children are numbered before its next sibling.
  const Case cases[] = {
      // An underscore would mark a mnemonic.
      {2, {{"label", std::string("Save__as")}}},
      {3,
       {{"label", std::string("Autosave")},
        {"toggle-type", std::string("checkmark")},
        {"toggle-state", int32_t{1}}}},
      {4, {{"type", std::string("separator")}}},
      {5, {{"label", std::string("Quit")}}},
      {6, {{"label", std::string("Help")}, {"enabled", false}}},
  };
  for (const auto& expected : cases) {
    const auto* node = layout.find(expected.id);
    ASSERT_NE(node, nullptr) << expected.id;
    EXPECT_EQ(node->properties, expected.properties) << expected.id;
  }
  // Compares addresses: the lookup must return the node inside the layout's own tree, not a copy.
  EXPECT_EQ(&file.children[3], layout.find(5));
  EXPECT_EQ(layout.find(7), nullptr);
  EXPECT_EQ(layout.find(-1), nullptr);
}

TEST_F(DbusMenuLayout, ActivatesOnlyItemsThatDoSomething) {
  MenuLayout layout(menu);
  // Activated in reverse of menu order, so the recorded list shows the order of the calls.
  EXPECT_TRUE(layout.activate(3));
  EXPECT_TRUE(layout.activate(2));
  // In turn: the root, a submenu, the separator, Quit without a callback, the disabled Help, and
  // two ids that no item has.
  for (int32_t id : {0, 1, 4, 5, 6, 7, -3})
    EXPECT_FALSE(layout.activate(id)) << id;
  EXPECT_EQ(chosen, (std::vector<std::string>{"autosave", "save"}));
}

TEST_F(DbusMenuLayout, AnEmptyMenuIsARootAlone) {
  MenuLayout layout{MenuEntry{}};
  EXPECT_TRUE(layout.root().children.empty());
  EXPECT_EQ(layout.find(0), &layout.root());
  EXPECT_FALSE(layout.activate(0));
}

TEST(IconPixmap, CarriesAlphaFirst) {
  // Two RGBA pixels side by side. Alpha moves from last to first in each, so 1, 2, 3, 4 becomes 4,
  // 1, 2, 3.
  keel::RgbaImage image{{1, 2, 3, 4, 0xff, 0x80, 0x00, 0x7f}, 2, 1};
  EXPECT_EQ(keel::tray::argb32_pixmap(image),
            (std::vector<uint8_t>{4, 1, 2, 3, 0x7f, 0xff, 0x80, 0x00}));
  EXPECT_TRUE(keel::tray::argb32_pixmap({}).empty());
}

}  // namespace
