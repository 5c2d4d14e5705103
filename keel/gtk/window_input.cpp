#include "window_input.hpp"

#include <algorithm>
#include <deque>

#include "find_bar.hpp"
#include "gtk_window.hpp"
#include "window/window_shortcuts.hpp"

namespace keel::gtk {
namespace {

using window::Key;
using window::key_action;
using window::KeyStage;
using window::Modifiers;
using window::mouse_button_action;
using window::MouseButton;
using window::WindowAction;

// The key's letter in the first layout when the active one writes no Latin letter there, so
// that Control+F finds in a Cyrillic or Greek layout too.
guint latin_keyval(const GdkEventKey* event) {
  guint keyval = gdk_keyval_to_lower(event->keyval);
  if (gdk_keyval_to_unicode(keyval) <= 0x7f) return keyval;
  guint first_layout = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), 0,
                                           &first_layout, nullptr, nullptr, nullptr)) {
    return keyval;
  }
  return gdk_keyval_to_lower(first_layout);
}

Key key_of(const GdkEventKey* event) {
  switch (latin_keyval(event)) {
    case GDK_KEY_f:
      return Key::letter_f;
    case GDK_KEY_p:
      return Key::letter_p;
    case GDK_KEY_q:
      return Key::letter_q;
    case GDK_KEY_r:
      return Key::letter_r;
    case GDK_KEY_w:
      return Key::letter_w;
    case GDK_KEY_F5:
      return Key::f5;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::right;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return Key::enter;
    case GDK_KEY_Escape:
      return Key::escape;
    case GDK_KEY_Back:
      return Key::browser_back;
    case GDK_KEY_Forward:
      return Key::browser_forward;
    case GDK_KEY_Refresh:
    case GDK_KEY_Reload:
      return Key::browser_refresh;
    default:
      return Key::other;
  }
}

Modifiers modifiers_of(guint state) {
  return {.control = (state & GDK_CONTROL_MASK) != 0,
          .shift = (state & GDK_SHIFT_MASK) != 0,
          .alt = (state & GDK_MOD1_MASK) != 0,
          .other = (state & (GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0};
}

MouseButton button_of(guint button) {
  // X numbers the side buttons of a mouse 8 (back) and 9 (forward).
  switch (button) {
    case 8:
      return MouseButton::back;
    case 9:
      return MouseButton::forward;
    default:
      return MouseButton::other;
  }
}

void print(WebKitWebView* view) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  webkit_print_operation_run_dialog(operation,
                                    GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
  g_object_unref(operation);
}

// A key event as the display server stamped it: the same event handed back by the engine has
// the same stamp.
struct KeyStamp {
  GdkEventType type;
  guint32 time;
  guint16 keycode;
  guint state;
  friend bool operator==(const KeyStamp&, const KeyStamp&) = default;
};

KeyStamp stamp_of(const GdkEventKey* event) {
  return {event->type, event->time, event->hardware_keycode, event->state};
}

// The engine answers keys asynchronously: it gives each key to the page and hands the ones the
// page did not use back to the window, which runs the shortcuts that come after the page then.
struct Controls {
  WebKitWebView* view;
  GtkBox* content;  // top to bottom: a menu bar, the find bar once made, the view
  // Made when first opened: most windows never find, and its widgets cost start-up time.
  FindBar* made_find_bar = nullptr;
  // Keys given to the page whose answer may still come; the page keeps the ones it uses.
  std::deque<KeyStamp> with_the_page;

  static constexpr size_t kRemembered = 64;

  FindBar& find_bar();
  bool find_bar_has_focus() const { return made_find_bar && made_find_bar->has_focus(); }
  bool perform(const GdkEventKey* event, KeyStage stage);
};

// True when the action was taken, so that the page does not see the key or button.
bool perform(WindowAction action, Controls& controls) {
  WebKitWebView* view = controls.view;
  switch (action) {
    case WindowAction::none:
      return false;
    case WindowAction::open_find:
      controls.find_bar().open();
      return true;
    case WindowAction::find_next:
      if (controls.made_find_bar) controls.made_find_bar->next();
      return true;
    case WindowAction::find_previous:
      if (controls.made_find_bar) controls.made_find_bar->previous();
      return true;
    case WindowAction::close_find:
      if (controls.made_find_bar) controls.made_find_bar->close();
      return true;
    case WindowAction::reload:
      webkit_web_view_reload(view);
      return true;
    case WindowAction::reload_bypassing_cache:
      webkit_web_view_reload_bypass_cache(view);
      return true;
    case WindowAction::go_back:
      webkit_web_view_go_back(view);
      return true;
    case WindowAction::go_forward:
      webkit_web_view_go_forward(view);
      return true;
    case WindowAction::print:
      print(view);
      return true;
    case WindowAction::close_window: {
      // A window defined as one the user cannot close keeps its page's key too.
      auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
      if (!gtk_window_get_deletable(window)) return false;
      gtk_window_close(window);
      return true;
    }
    case WindowAction::quit:
      close_every_window();
      return true;
  }
  return false;
}

FindBar& Controls::find_bar() {
  if (made_find_bar) return *made_find_bar;
  made_find_bar = &FindBar::create(view);
  // Right above the view, below a menu bar if the window has one.
  int above_view = 0;
  gtk_container_child_get(GTK_CONTAINER(content), GTK_WIDGET(view), "position", &above_view,
                          nullptr);
  gtk_box_pack_start(content, made_find_bar->widget(), FALSE, FALSE, 0);
  gtk_box_reorder_child(content, made_find_bar->widget(), above_view);
  // The find bar's keys come before its field's own: Enter and Escape mean find and close.
  g_signal_connect(made_find_bar->field(), "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, Controls* controls) -> gboolean {
                     return controls->perform(event, KeyStage::in_find_bar);
                   }),
                   this);
  return *made_find_bar;
}

bool Controls::perform(const GdkEventKey* event, KeyStage stage) {
  return gtk::perform(key_action(key_of(event), modifiers_of(event->state), stage), *this);
}

// Before the focused widget sees the key.
gboolean key_arrives(GtkWindow* window, GdkEventKey* event, Controls* controls) {
  auto* page = GTK_WIDGET(controls->view);
  bool to_page = gtk_window_get_focus(window) == page;
  auto stamp = stamp_of(event);
  auto& waiting = controls->with_the_page;
  auto handed_back = std::find(waiting.begin(), waiting.end(), stamp);
  if (handed_back == waiting.end()) {
    if (event->type == GDK_KEY_PRESS && !controls->find_bar_has_focus() &&
        controls->perform(event, KeyStage::before_page)) {
      return TRUE;
    }
    if (to_page) {
      waiting.push_back(stamp);
      if (waiting.size() > Controls::kRemembered) waiting.pop_front();
    }
    return FALSE;
  }
  waiting.erase(handed_back);
  if (to_page) return FALSE;
  // The focus moved on meanwhile (a shortcut opened the find bar). The engine expects the key
  // back at the page and would otherwise swallow the next key the page gets.
  gtk_widget_event(page, reinterpret_cast<GdkEvent*>(event));
  if (event->type == GDK_KEY_PRESS) controls->perform(event, KeyStage::after_page);
  return TRUE;
}

}  // namespace

void add_webview_with_controls(GtkWindow* window, WebKitWebView* view) {
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(content), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_widget_show(content);
  gtk_container_add(GTK_CONTAINER(window), content);

  auto* controls = new Controls{view, GTK_BOX(content), nullptr, {}};
  g_object_set_data_full(G_OBJECT(window), "keel-controls", controls,
                         [](gpointer controls) { delete static_cast<Controls*>(controls); });
  g_signal_connect(window, "key-press-event", G_CALLBACK(key_arrives), controls);
  g_signal_connect(window, "key-release-event", G_CALLBACK(key_arrives), controls);
  // After the focused widget: keys that neither the page nor the find bar used.
  g_signal_connect_after(
      window, "key-press-event",
      G_CALLBACK(+[](GtkWindow*, GdkEventKey* event, Controls* controls) -> gboolean {
        if (controls->find_bar_has_focus()) return FALSE;
        return controls->perform(event, KeyStage::after_page);
      }),
      controls);
  g_signal_connect(
      view, "button-press-event",
      G_CALLBACK(+[](WebKitWebView*, GdkEventButton* event, Controls* controls) -> gboolean {
        if (event->type != GDK_BUTTON_PRESS) return FALSE;
        return perform(mouse_button_action(button_of(event->button)), *controls);
      }),
      controls);
}

}  // namespace keel::gtk
