/*
 * Decides by how the navigation ended; `committed` and `page_shown` count only for one that was
 * given up.
 */
#include "pages/failed_navigation.hpp"

namespace keel::pages {

bool error_page_stands_in(NavigationEnd end, bool committed, bool page_shown) {
  switch (end) {
    case NavigationEnd::stopped:
      return false;
    case NavigationEnd::given_up:
      return committed || !page_shown;
    case NavigationEnd::failed:
      return true;
  }
  return false;
}

}  // namespace keel::pages
