/*
 * Looks at and acts on other programs' windows through Xlib, as a desktop or its user would.
 * Windows are found by the process id they publish, and the ids found are then passed to the
 * methods that read hints, icons, focus and pixels or that send requests. Raw window properties go
 * through property(), whose buffer layout its callers depend on. Waiting is done by polling
 * against a steady clock. The error handler installed on construction belongs to the whole
 * process, not to one connection.
 */
#include "x11_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace live {

namespace {

// The handler that was in place before ours, shared by all displays in the process; set by the
// constructor and needed for errors other than BadWindow.
XErrorHandler default_error_handler = nullptr;

// A window can go between listing it and reading it: the reading fails, as a window that is
// not there. Any other error ends the test as Xlib would.
int ignore_vanished_windows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return default_error_handler(display, error);
}

}  // namespace

X11Display::X11Display() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  XErrorHandler previous = XSetErrorHandler(ignore_vanished_windows);
  // A second display gets our own handler back as the previous one; storing that would make the
  // handler call itself without end.
  if (previous != ignore_vanished_windows) default_error_handler = previous;
}

X11Display::~X11Display() {
  XCloseDisplay(display_);
}

Size X11Display::screen() const {
  return {DisplayWidth(display_, DefaultScreen(display_)),
          DisplayHeight(display_, DefaultScreen(display_))};
}

// Copies the value out and frees Xlib's buffer. A missing property gives nullopt, while one of
// another type gives zero items, so callers check the item count before reading.
std::optional<std::vector<unsigned char>> X11Display::property(Window window, const char* name,
                                                               Atom type, int* format,
                                                               unsigned long* items) {
  Atom actual_type;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Atom atom = XInternAtom(display_, name, False);
  // The length is in 32-bit units, so up to 4 MiB is read; False leaves the property on the
  // window.
  if (XGetWindowProperty(display_, window, atom, 0, 1 << 20, False, type, &actual_type, format,
                         items, &after, &data) != Success ||
      !data) {
    return std::nullopt;
  }
  // Xlib stores format-32 items as longs, whatever their size: on a 64-bit system two items take
  // 16 bytes, not 8. Formats 8 and 16 take 1 and 2 bytes an item.
  size_t unit = *format == 32 ? sizeof(long) : *format / 8;
  std::vector<unsigned char> bytes(data, data + *items * unit);
  XFree(data);
  return bytes;
}

// Looks at direct children of the root, so a window wrapped in a frame is not found. The order is
// the stacking order, bottom first, and positions are relative to the root.
std::vector<TopLevel> X11Display::windows_of(pid_t pid) {
  std::vector<TopLevel> found;
  Window root = DefaultRootWindow(display_), parent, *children = nullptr;
  unsigned count = 0;
  XSync(display_, False);
  if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    int format = 0;
    unsigned long items = 0;
    auto owner = property(children[i], "_NET_WM_PID", XA_CARDINAL, &format, &items);
    // The count is checked before the cast, since an empty value has no long to read.
    if (!owner || items != 1 || *reinterpret_cast<const long*>(owner->data()) != pid) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    TopLevel window{children[i],      {}, attributes.x, attributes.y, attributes.width,
                    attributes.height};
    // A window without this property is still listed, with an empty title.
    auto title = property(children[i], "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False),
                          &format, &items);
    if (title) window.title.assign(title->begin(), title->end());
    found.push_back(window);
  }
  if (children) XFree(children);
  return found;
}

// Needs two equal looks, 200 ms apart. If the looks give nothing, 800x600, 1024x768 and 1024x768
// again, it returns at the fourth. Restacking counts as a change too, because the lists are
// compared in order.
std::vector<TopLevel> X11Display::wait_for_windows(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<TopLevel> previous;
  while (std::chrono::steady_clock::now() < deadline) {
    auto windows = windows_of(pid);
    // Settled: the same windows with the same geometry twice in a row.
    if (!windows.empty() && windows.size() == previous.size() &&
        std::equal(windows.begin(), windows.end(), previous.begin(), [](auto& a, auto& b) {
          return a.id == b.id && a.width == b.width && a.height == b.height && a.x == b.x &&
                 a.y == b.y && a.title == b.title;
        })) {
      return windows;
    }
    previous = windows;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // On timeout this is the last look, which may be empty or still changing, so callers check what
  // they got.
  return previous;
}

std::optional<TopLevel> X11Display::wait_for_window(
    pid_t pid, const std::function<bool(const TopLevel&)>& wanted,
    std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Looks at least once, even with a timeout of zero, and takes the first match without waiting
  // for it to settle.
  do {
    for (const auto& window : windows_of(pid)) {
      if (wanted(window)) return window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<Size> X11Display::min_size(Window window) {
  XSizeHints hints;
  long supplied = 0;
  // The size fields mean something only when their flag is set, so hints without a minimum count
  // as none.
  if (!XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMinSize)) {
    return std::nullopt;
  }
  return Size{hints.min_width, hints.min_height};
}

std::optional<Size> X11Display::max_size(Window window) {
  XSizeHints hints;
  long supplied = 0;
  if (!XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMaxSize)) {
    return std::nullopt;
  }
  return Size{hints.max_width, hints.max_height};
}

// Each image is its width, its height and then its pixels, and several can follow one another. A
// pixel 0xFF102030 can arrive as 0xFFFFFFFFFF102030 and is cut back to its low 32 bits.
std::vector<unsigned long> X11Display::icon(Window window) {
  int format = 0;
  unsigned long items = 0;
  auto bytes = property(window, "_NET_WM_ICON", XA_CARDINAL, &format, &items);
  if (!bytes) return {};
  std::vector<unsigned long> values(items);
  std::memcpy(values.data(), bytes->data(), items * sizeof(long));
  // Format-32 items arrive as longs, sign-extended.
  for (auto& value : values)
    value &= 0xFFFFFFFFul;
  return values;
}

// Gives the instance and class names as "instance/Class", or an empty string if the window has
// none.
std::string X11Display::wm_class(Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display_, window, &hint)) return {};
  std::string result = std::string(hint.res_name) + "/" + hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return result;
}

// True when the window's hints say it takes input and its user time is not 0, the value by which a
// window asks not to be focused when it appears. Missing hints give false; a missing user time
// suppresses nothing.
bool X11Display::asks_for_focus(Window window) {
  XWMHints* hints = XGetWMHints(display_, window);
  bool input = hints && (hints->flags & InputHint) && hints->input;
  if (hints) XFree(hints);
  int format = 0;
  unsigned long items = 0;
  auto user_time = property(window, "_NET_WM_USER_TIME", XA_CARDINAL, &format, &items);
  bool suppressed =
      user_time && items == 1 && *reinterpret_cast<const long*>(user_time->data()) == 0;
  return input && !suppressed;
}

// The focus may be on a descendant, so this climbs from the focused window towards the root. With
// the focus on 30, whose parent is 20, a query for 20 matches after one step. A window that
// vanishes on the way ends the climb with false.
bool X11Display::has_focus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  Window root = None;
  while (focus != None && focus != PointerRoot && focus != window) {
    Window parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return focus == window;
}

// Checks before looking at the clock, so a window that already has the focus succeeds with any
// timeout.
bool X11Display::wait_for_focus(Window window, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!has_focus(window)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void X11Display::drop_focus() {
  // With the focus on None, keys go to no window until the focus is set again. The sync makes sure
  // the server has done this before returning.
  XSetInputFocus(display_, None, RevertToNone, CurrentTime);
  XSync(display_, False);
}

// Sends the message a window manager sends for its close button. The program decides what to do
// with it, and this does not wait for the window to go.
void X11Display::request_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  // Without the flush the event could stay in Xlib's buffer until a later request.
  XFlush(display_);
}

std::optional<uint32_t> X11Display::centre_colour(Window window) {
  XWindowAttributes attributes;
  // Reading pixels of an unmapped window raises BadMatch, which our handler passes on to the
  // default one, so such windows are turned away first.
  if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  // Fetches a single pixel: for a window of 801x600 the one at 400, 300.
  XImage* image = XGetImage(display_, window, attributes.width / 2, attributes.height / 2, 1, 1,
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  auto colour = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xffffff);
  XDestroyImage(image);
  return colour;
}

}  // namespace live
