/*
 * Turns a tree of menu entries into GTK menu widgets, for a window's menu bar or for a popup. Both
 * go through the same pair of functions, which call each other to build nested submenus. Choosing
 * an item either runs the entry's own callback or performs a built-in action on the web view and
 * its window. The bar, its height and its accelerator group are stored on the window, so that the
 * next call can replace them and correct the window's height by the difference.
 */
#include "native_menus.hpp"

#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "content_size.hpp"
#include "gtk_window.hpp"

namespace keel::gtk {
namespace {

// Keys of the data stored on the window; the first also serves as the bar's widget name.
constexpr const char* kMenuBar = "keel-menu-bar";
constexpr const char* kMenuBarHeight = "keel-menu-bar-height";
constexpr const char* kMenuBarAccelerators = "keel-menu-bar-accelerators";

// The accelerator's key by GDK's name for it.
guint keyval_of(const std::string& key) {
  // A letter is looked up in lower case, so "S" gives the key s; Shift counts through the modifier
  // mask instead.
  if (key.size() == 1)
    return gdk_unicode_to_keyval(std::tolower(static_cast<unsigned char>(key[0])));
  static constexpr std::array<std::pair<std::string_view, const char*>, 20> kNames{{
      {"Space", "space"},         {"Enter", "Return"},       {"Tab", "Tab"},
      {"Backspace", "BackSpace"}, {"Delete", "Delete"},      {"Escape", "Escape"},
      {"Insert", "Insert"},       {"Home", "Home"},          {"End", "End"},
      {"PageUp", "Page_Up"},      {"PageDown", "Page_Down"}, {"Up", "Up"},
      {"Down", "Down"},           {"Left", "Left"},          {"Right", "Right"},
      {"Plus", "plus"},           {"Minus", "minus"},        {"Equal", "equal"},
      {"Comma", "comma"},         {"Period", "period"},
  }};
  for (auto [name, gdk] : kNames) {
    if (name == key) return gdk_keyval_from_name(gdk);
  }
  // A name that GDK does not know comes back as GDK_KEY_VoidSymbol.
  return gdk_keyval_from_name(key.c_str());  // F1 to F24 share GDK's names
}

GdkModifierType modifiers_of(const Accelerator& accelerator) {
  // Each modifier is one bit: Control (4) with Shift (1) gives 5. With none set the mask is 0 and
  // the key works alone.
  int mask = 0;
  if (accelerator.control) mask |= GDK_CONTROL_MASK;
  if (accelerator.shift) mask |= GDK_SHIFT_MASK;
  if (accelerator.alt) mask |= GDK_MOD1_MASK;
  if (accelerator.super) mask |= GDK_SUPER_MASK;
  return GdkModifierType(mask);
}

GtkWidget* icon_image(const RgbaImage& icon) {
  // This pixbuf borrows the entry's pixels. The scaled one below has its own, so the finished
  // image no longer depends on the entry.
  GdkPixbuf* pixels = gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
  // Stays at 16 if GTK cannot look the menu size up.
  int size = 16;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &size, nullptr);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixels, size, size, GDK_INTERP_BILINEAR);
  g_object_unref(pixels);
  GtkWidget* image = gtk_image_new_from_pixbuf(scaled);
  g_object_unref(scaled);
  return image;
}

// The window is looked up when the item is chosen, so the action reaches whichever one holds the
// view at that moment. Maximize and fullscreen are toggles: choosing them again restores the
// window.
void perform(MenuAction action, WebKitWebView* view) {
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  auto edit = [view](const char* command) {
    webkit_web_view_execute_editing_command(view, command);
  };
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // A window that is not realized has no GdkWindow and counts as not fullscreen.
  auto state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
  switch (action) {
    case MenuAction::undo:
      return edit(WEBKIT_EDITING_COMMAND_UNDO);
    case MenuAction::redo:
      return edit(WEBKIT_EDITING_COMMAND_REDO);
    case MenuAction::cut:
      return edit(WEBKIT_EDITING_COMMAND_CUT);
    case MenuAction::copy:
      return edit(WEBKIT_EDITING_COMMAND_COPY);
    case MenuAction::paste:
      return edit(WEBKIT_EDITING_COMMAND_PASTE);
    case MenuAction::select_all:
      return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case MenuAction::minimize:
      return gtk_window_iconify(window);
    case MenuAction::maximize:
      return gtk_window_is_maximized(window) ? gtk_window_unmaximize(window)
                                             : gtk_window_maximize(window);
    case MenuAction::fullscreen:
      return (state & GDK_WINDOW_STATE_FULLSCREEN) ? gtk_window_unfullscreen(window)
                                                   : gtk_window_fullscreen(window);
    case MenuAction::close_window:
      // Asks as the window's close button does, so a delete-event handler can still refuse.
      return gtk_window_close(window);
    case MenuAction::quit:
      return close_every_window();
  }
}

// Declared ahead because it and the function below call each other: an item with a submenu fills
// it with further items.
GtkWidget* item_widget(const MenuEntry& entry, WebKitWebView* view, GtkAccelGroup* accelerators);

void fill(GtkMenuShell* shell, const MenuEntry& menu, WebKitWebView* view,
          GtkAccelGroup* accelerators) {
  for (const auto& entry : menu.items)
    gtk_menu_shell_append(shell, item_widget(entry, view, accelerators));
}

GtkWidget* item_widget(const MenuEntry& entry, WebKitWebView* view, GtkAccelGroup* accelerators) {
  if (entry.kind == MenuEntry::Kind::separator) return gtk_separator_menu_item_new();
  GtkWidget* item =
      entry.kind == MenuEntry::Kind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  // The item is created without a label of its own, so that an icon can sit beside the text. The
  // accelerator label shows the shortcut of the widget it is tied to, here the item.
  GtkWidget* label = gtk_accel_label_new(entry.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  if (entry.icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(box), icon_image(*entry.icon), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  gtk_widget_set_name(item, ("menu-item-" + entry.id).c_str());
  gtk_widget_set_sensitive(item, entry.enabled);
  // Before the handler: setting the state activates the item.
  if (entry.kind == MenuEntry::Kind::check) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  }
  if (entry.accelerator) {
    gtk_widget_add_accelerator(item, "activate", accelerators, keyval_of(entry.accelerator->key),
                               modifiers_of(*entry.accelerator), GTK_ACCEL_VISIBLE);
  }
  switch (entry.kind) {
    case MenuEntry::Kind::submenu: {
      GtkWidget* submenu = gtk_menu_new();
      // The submenu shares the group of its bar or popup, so shortcuts at every depth are
      // registered in one place.
      gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
      fill(GTK_MENU_SHELL(submenu), entry, view, accelerators);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
      break;
    }
    case MenuEntry::Kind::action:
      // Disconnected when the web view goes.
      g_signal_connect_object(
          item, "activate", G_CALLBACK(+[](GtkMenuItem* item, WebKitWebView* view) {
            perform(MenuAction(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "keel-action"))),
                    view);
          }),
          view, GConnectFlags(0));
      // The handler's data is the view, so the action travels on the item as an integer. It is in
      // place before the item can be chosen, as the item has not been returned yet.
      g_object_set_data(G_OBJECT(item), "keel-action", GINT_TO_POINTER(int(entry.action)));
      break;
    case MenuEntry::Kind::normal:
    case MenuEntry::Kind::check:
      // An entry without a callback gets no handler, since calling an empty std::function throws.
      // Otherwise the item owns a copy, which is deleted when the handler is disconnected, so the
      // entry itself need not outlive this call.
      if (entry.activate) {
        g_signal_connect_data(
            item, "activate",
            G_CALLBACK(+[](GtkMenuItem*, std::function<void()>* activate) { (*activate)(); }),
            new std::function<void()>(entry.activate),
            [](gpointer activate, GClosure*) {
              delete static_cast<std::function<void()>*>(activate);
            },
            GConnectFlags(0));
      }
      break;
    // Returned at the top of the function; the case is here to complete the switch.
    case MenuEntry::Kind::separator:
      break;
  }
  // The new widget has a floating reference, which the menu shell takes over when the item is
  // appended.
  return item;
}

}  // namespace

// The view must already sit in a GtkBox inside its window, because the bar is packed into the
// view's parent.
void set_menu_bar(WebKitWebView* view, const MenuEntry& menu) {
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  // The web view's own box, which the menu bar heads.
  GtkWidget* content = gtk_widget_get_parent(GTK_WIDGET(view));
  // The stored pointer owns nothing and is stale once the old bar is destroyed, until the new bar
  // is stored under the same key below.
  if (auto* old = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kMenuBar))) {
    gtk_widget_destroy(old);
  }
  if (auto* old =
          static_cast<GtkAccelGroup*>(g_object_get_data(G_OBJECT(window), kMenuBarAccelerators))) {
    // The old shortcuts stop working here. The group's last stored reference goes when the new
    // group takes over the key.
    gtk_window_remove_accel_group(window, old);
  }
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accelerators);
  g_object_set_data_full(G_OBJECT(window), kMenuBarAccelerators, accelerators, g_object_unref);

  GtkWidget* bar = gtk_menu_bar_new();
  gtk_widget_set_name(bar, kMenuBar);
  fill(GTK_MENU_SHELL(bar), menu, view, accelerators);
  // Shown before it is measured, since GTK reports a height of zero for a hidden widget.
  gtk_widget_show_all(bar);
  gtk_box_pack_start(GTK_BOX(content), bar, FALSE, FALSE, 0);
  // Packing puts the bar after the view; moving it to position 0 brings it to the top.
  gtk_box_reorder_child(GTK_BOX(content), bar, 0);
  g_object_set_data(G_OBJECT(window), kMenuBar, bar);

  int height = 0;
  gtk_widget_get_preferred_height(bar, nullptr, &height);
  // Missing data reads as 0, so a first bar 30 high grows the window by 30. Replacing it with one
  // 34 high then adds 4, and an equally high one adds nothing.
  int before = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), kMenuBarHeight));
  g_object_set_data(G_OBJECT(window), kMenuBarHeight, GINT_TO_POINTER(height));
  add_height_above_content(window, height - before);
}

void popup_menu(WebKitWebView* view, const MenuEntry& menu, std::optional<PhysicalPosition> at) {
  GtkWidget* popup = gtk_menu_new();
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  // The group is the popup's own and is not added to the window; it is released with the popup.
  gtk_menu_set_accel_group(GTK_MENU(popup), accelerators);
  g_object_set_data_full(G_OBJECT(popup), "keel-accelerators", accelerators, g_object_unref);
  fill(GTK_MENU_SHELL(popup), menu, view, accelerators);
  gtk_widget_show_all(popup);
  gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(view), nullptr);
  // Later: the chosen item is activated after its menu closes.
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkWidget* popup) {
                     g_idle_add(
                         [](gpointer popup) {
                           gtk_widget_destroy(GTK_WIDGET(popup));
                           return G_SOURCE_REMOVE;
                         },
                         popup);
                   }),
                   nullptr);
  if (!at) {
    // With no event given, GTK takes the one being handled as the trigger.
    gtk_menu_popup_at_pointer(GTK_MENU(popup), nullptr);
    return;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view));
  int x = 0, y = 0;
  // GTK counts in logical pixels, from the window's corner here. At scale 2 the point (301, 100)
  // becomes (150, 50) in the view, and a menu bar 30 high above it makes that (150, 80) in the
  // window.
  gtk_widget_translate_coordinates(GTK_WIDGET(view), toplevel, at->x / scale, at->y / scale, &x,
                                   &y);
  GdkRectangle point{x, y, 1, 1};
  // The menu's top left corner goes to the point. The window must be realized, as the rectangle is
  // given relative to its GdkWindow.
  gtk_menu_popup_at_rect(GTK_MENU(popup), gtk_widget_get_window(toplevel), &point,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace keel::gtk
