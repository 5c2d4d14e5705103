#pragma once

namespace keel::pages {

// How the engine ended a top-level navigation that brought no document.
enum class NavigationEnd {
  // Replaced by another navigation, or stopped: nothing failed.
  stopped,
  // Given up on purpose, with nothing to show in its place: a download, an answer with no
  // content, an address another program opens. The page the user was on stays.
  given_up,
  // The document could not be had: the engine would put its own error page in its place.
  failed,
};

// Whether keel's error page stands in after a top-level navigation that ended without a
// document. keel's page stands in for a document that did not arrive, and only where the window
// would otherwise show nothing of its own, or the engine's error page:
// - a failure stands in always: the engine would replace the page with its own error page, and
//   the user asked for a page and is told why there is none;
// - a navigation given up stands in only when the window shows no page of its own, which is
//   so before its first document and after its web view was made anew (`page_shown` false), or
//   when the navigation had already replaced the page (`committed`) with a document it then
//   could not finish; otherwise the page the user is working in stays, unsaved input included;
// - a navigation stopped or replaced never does.
bool error_page_stands_in(NavigationEnd end, bool committed, bool page_shown);

}  // namespace keel::pages
