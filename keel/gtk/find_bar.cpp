/*
 * Drives WebKit's find controller from a GTK search bar and shows how many matches the page has.
 * Signals from the entry lead to a search or a step between matches, and the controller answers
 * later through its own signals, which write the label. The object belongs to the bar widget and
 * shares its life. Closing can start here or in the widget, and both ways meet in close().
 */
#include "find_bar.hpp"

#include <string>

#include "window/find_matches.hpp"

namespace keel::gtk {
namespace {

using window::find_matches_text;
using window::kFindMatchLimit;

// Wrapping lets next() go on from the last match to the first, and previous() the other way round.
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

void show_matches(GtkLabel* matches, unsigned count) {
  gtk_label_set_text(matches, find_matches_text(count).c_str());
}

}  // namespace

// The returned reference is good only while the bar widget lives: the widget's data holds the
// object and deletes it when the widget is finalised. Nobody else may delete it.
FindBar& FindBar::create(WebKitWebView* view) {
  auto* find_bar = new FindBar(view);
  g_object_set_data_full(G_OBJECT(find_bar->bar_), "keel-find-bar", find_bar,
                         [](gpointer self) { delete static_cast<FindBar*>(self); });
  return *find_bar;
}

FindBar::FindBar(WebKitWebView* view)
    : view_(view),
      finder_(webkit_web_view_get_find_controller(view)),
      bar_(gtk_search_bar_new()),
      entry_(gtk_search_entry_new()),
      matches_(gtk_label_new(nullptr)) {
  // Named for the desktop's style sheets and for keel's own tests.
  gtk_widget_set_name(entry_, "keel-find-entry");
  gtk_widget_set_name(matches_, "keel-find-matches");
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 30);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_pack_start(GTK_BOX(row), entry_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), matches_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(bar_), row);
  // Not connected to the bar as its entry, which would clear the text on closing: opened
  // again, the bar finds what it found before.
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar_), TRUE);
  // Marks the row and its children as visible, yet nothing appears: the search bar keeps its
  // contents folded away until search mode is turned on.
  gtk_widget_show_all(bar_);

  // GTK sends this a moment after the last change to the text, so quick typing leads to one search
  // rather than one for each letter.
  g_signal_connect_swapped(entry_, "search-changed",
                           G_CALLBACK(+[](FindBar* self) { self->search(); }), this);
  g_signal_connect_swapped(entry_, "next-match", G_CALLBACK(+[](FindBar* self) { self->next(); }),
                           this);
  g_signal_connect_swapped(entry_, "previous-match",
                           G_CALLBACK(+[](FindBar* self) { self->previous(); }), this);
  // Closed by its own close button, or by the search bar itself.
  g_signal_connect_swapped(bar_, "notify::search-mode-enabled", G_CALLBACK(+[](FindBar* self) {
                             // The property also changes on opening, when the mode is already on
                             // and there is nothing to do.
                             if (!gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(self->bar_))) {
                               self->close();
                             }
                           }),
                           this);
  // Watched for as long as the label lives, which the controller may outlive.
  g_signal_connect_object(finder_, "found-text",
                          G_CALLBACK(+[](WebKitFindController*, guint count, GtkLabel* matches) {
                            show_matches(matches, count);
                          }),
                          matches_, GConnectFlags(0));
  g_signal_connect_object(
      finder_, "failed-to-find-text",
      G_CALLBACK(+[](WebKitFindController*, GtkLabel* matches) { show_matches(matches, 0); }),
      matches_, GConnectFlags(0));
}

void FindBar::open() {
  if (!gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar_))) {
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_), TRUE);
    // The text is kept from last time, so no "search-changed" comes by itself; without this call
    // the old text would stand there with no matches marked.
    search();
  }
  // Which selects the text, so that typing replaces it.
  gtk_widget_grab_focus(entry_);
}

void FindBar::close() {
  webkit_find_controller_search_finish(finder_);
  gtk_label_set_text(GTK_LABEL(matches_), "");
  // Turning the mode off notifies the handler above, which calls close() again. That second pass
  // finds the mode off and goes no further, so this test is what ends the recursion.
  if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar_))) {
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_), FALSE);
  }
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::next() {
  // An empty field has no search to step through, as search() finishes it when the text goes.
  if (gtk_entry_get_text_length(GTK_ENTRY(entry_)) > 0) webkit_find_controller_search_next(finder_);
}

void FindBar::previous() {
  if (gtk_entry_get_text_length(GTK_ENTRY(entry_)) > 0) {
    webkit_find_controller_search_previous(finder_);
  }
}

bool FindBar::has_focus() const {
  return gtk_widget_has_focus(entry_);
}

void FindBar::search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  // Without text the old search is ended here and its count wiped, since no answer from the
  // controller would come to replace it.
  if (*text == '\0') {
    webkit_find_controller_search_finish(finder_);
    gtk_label_set_text(GTK_LABEL(matches_), "");
    return;
  }
  webkit_find_controller_search(finder_, text, kFindOptions, kFindMatchLimit);
}

}  // namespace keel::gtk
