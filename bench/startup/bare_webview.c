/* The baseline for the program's figures: the least a program can do to show a page in a
 * WebKitGTK window of the same size, and its popups, each in a window of its own that closes
 * when its page asks. The start-up bench measures it, and the soak puts it through the same
 * churn as the program; there "--popups-unasked" lets its page, which runs the churn itself,
 * open popups without a click. */
#include <string.h>
#include <webkit2/webkit2.h>

static void show_popup(WebKitWebView* popup, GtkWidget* window) {
  (void)popup;
  gtk_widget_show_all(window);
}

static GtkWidget* open_popup(WebKitWebView* opener, WebKitNavigationAction* action, void* data) {
  (void)action;
  (void)data;
  GtkWidget* popup = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 300);
  gtk_container_add(GTK_CONTAINER(window), popup);
  g_signal_connect_swapped(popup, "close", G_CALLBACK(gtk_widget_destroy), window);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(show_popup), window);
  return popup;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  GtkWidget* view = webkit_web_view_new();
  if (argc > 2 && strcmp(argv[2], "--popups-unasked") == 0) {
    webkit_settings_set_javascript_can_open_windows_automatically(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  }
  g_signal_connect(view, "create", G_CALLBACK(open_popup), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
