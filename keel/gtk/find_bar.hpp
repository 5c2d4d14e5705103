#pragma once

#include <webkit2/webkit2.h>

namespace keel::gtk {

// The find bar above a window's web view: a search field that drives the engine's find in the
// page as it is typed, with the number of matches beside it. Hidden until opened; lives as long
// as its widget.
class FindBar {
 public:
  // Made with its widget, which owns it.
  static FindBar& create(WebKitWebView* view);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  GtkWidget* widget() const { return bar_; }
  // The search field, which has the keyboard while the bar is in use.
  GtkWidget* field() const { return entry_; }
  // Shows the bar, or takes the focus back to it, with its text selected.
  void open();
  // Hides the bar, drops the highlighted matches and gives the focus back to the page.
  void close();
  void next();
  void previous();
  bool has_focus() const;

 private:
  explicit FindBar(WebKitWebView* view);
  void search();

  WebKitWebView* view_;
  WebKitFindController* finder_;
  GtkWidget* bar_;
  GtkWidget* entry_;
  GtkWidget* matches_;
};

}  // namespace keel::gtk
