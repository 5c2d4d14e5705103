/*
 * Gives the compiler the binary shape of the web engine's objects, so that C++ virtual calls land
 * on the engine's functions and the engine's calls land on keel's handlers. Control starts at an
 * environment, which makes a controller asynchronously; the controller hands out the web view, and
 * from that come settings, frames and events. An event has an add_ method that takes a handler and
 * fills a token, and a remove_ method that takes the token back. A missing, reordered or mistyped
 * method still compiles, and then the wrong function is called.
 */
#pragma once

// The web engine's COM interfaces that keel calls or implements, declared by us from Microsoft's
// published API reference (the engine's IDL with its reference comments): each with its
// documented IID and base, and every method in documented order up to the last one keel uses,
// so that each method keeps its vtable slot. Methods after that one are left out. A base is
// declared whole before anything derives from it. Parameter types of interfaces keel never
// touches are IUnknown*, which has the same layout as any interface pointer.
//
// "SDK" names the first release of the engine's SDK in which an interface appears, as far as the
// release headers examined show it: "<= 1.0.1020.30" means it is in the oldest one examined.
// Newer interfaces are reached with QueryInterface; E_NOINTERFACE means an older runtime.

#include <eventtoken.h>
#include <objidl.h>
#include <windows.h>

// A pointer parameter needs no more than the name. Some interfaces refer to each other, as the
// download operation takes a state handler whose Invoke takes a download operation, so no order of
// the definitions alone would do.
struct ICoreWebView2;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2Controller;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2Environment;
struct ICoreWebView2Frame;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2FrameContentLoadingEventHandler;
struct ICoreWebView2WebResourceResponse;

// Enumerations, 32 bits as in the IDL. Only the values keel uses are named.
using COREWEBVIEW2_MOVE_FOCUS_REASON = int;
// The enumerations are plain int aliases, so the compiler does not stop one kind from being passed
// for another, and a value without a name here can still arrive from the engine. Code that
// switches on one needs a default case.
inline constexpr COREWEBVIEW2_MOVE_FOCUS_REASON COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0;
using COREWEBVIEW2_PROCESS_FAILED_KIND = int;
// The process behind the whole web view has gone, so the web view cannot be reloaded; a new one
// has to be made.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0;
// The page's process has gone but the web view object lives on, so a Reload or a new navigation
// can bring a page back.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1;
// Here the process still runs and may answer again, unlike in the two cases above, so this report
// alone does not mean that the page is lost.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2;
// An iframe's process has gone while the top document goes on, so reloading the whole page for it
// would throw away a page that still works.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3;
using COREWEBVIEW2_WEB_ERROR_STATUS = int;
// Also 0, so a status variable that was set to zero and never filled reads the same as an error
// the engine could not name.
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0;
// The certificate errors run from 1 to 5 without a gap, so a test for them can be a range: 5
// belongs to it, 8 does not.
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED =
    2;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS
    COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED =
    4;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5;
// The jump from 5 to 8 is meant: the engine's list has 6 and 7 as well, and renumbering the names
// here would make them stand for other errors.
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS
    COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10;
// A navigation that was given up, for instance by put_Cancel in a navigation-starting handler,
// ends with this status. It is therefore not a sign that the server or the network failed.
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED =
    14;
inline constexpr COREWEBVIEW2_WEB_ERROR_STATUS COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15;
using COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND = int;
// A separator has no command to run, so code that copies a menu's items has to look at the kind
// before it treats an item as something to choose.
inline constexpr COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR =
    3;
// For this kind the entries are reached through get_Children, which gives a collection of the same
// type as the menu's own, so nested menus can be walked by recursion.
inline constexpr COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU =
    4;

using COREWEBVIEW2_KEY_EVENT_KIND = int;
// Value 1, the plain key-up, has no name here. A key pressed together with Alt arrives as a system
// key with 2 or 3, so a test for 0 alone misses Alt shortcuts.
inline constexpr COREWEBVIEW2_KEY_EVENT_KIND COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0;
inline constexpr COREWEBVIEW2_KEY_EVENT_KIND COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2;
inline constexpr COREWEBVIEW2_KEY_EVENT_KIND COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3;
using COREWEBVIEW2_PERMISSION_KIND = int;
// The kinds are single values, not flags, although 1, 2 and 4 look like bits: the engine's list
// has a 3 as well, which is not microphone plus camera. Compare them with ==, not with &.
inline constexpr COREWEBVIEW2_PERMISSION_KIND COREWEBVIEW2_PERMISSION_KIND_MICROPHONE = 1;
inline constexpr COREWEBVIEW2_PERMISSION_KIND COREWEBVIEW2_PERMISSION_KIND_CAMERA = 2;
inline constexpr COREWEBVIEW2_PERMISSION_KIND COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS = 4;
using COREWEBVIEW2_PERMISSION_STATE = int;
// The engine's default state is 0 and has no name here. A request left in that state is decided by
// the engine's own prompt, so staying silent is neither an allow nor a deny.
inline constexpr COREWEBVIEW2_PERMISSION_STATE COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1;
inline constexpr COREWEBVIEW2_PERMISSION_STATE COREWEBVIEW2_PERMISSION_STATE_DENY = 2;
using COREWEBVIEW2_DOWNLOAD_STATE = int;
inline constexpr COREWEBVIEW2_DOWNLOAD_STATE COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS = 0;
// Interrupted is not always the end of a download, since the engine can resume some of them. The
// interrupt reason tells why it stopped.
inline constexpr COREWEBVIEW2_DOWNLOAD_STATE COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED = 1;
inline constexpr COREWEBVIEW2_DOWNLOAD_STATE COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED = 2;
using COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON = int;
// FILE_FAILED (1) to FILE_HASH_MISMATCH (11) are about the file written.
inline constexpr COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED = 1;
// The upper end of the file errors, itself included: a reason of 5 is within 1 to 11 and concerns
// the file, while 12 is past it.
inline constexpr COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH = 11;
// Lies far outside the file range, so a cancelled download does not pass for a failure to write
// when the reason is tested against 1 to 11.
inline constexpr COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED = 26;
using COREWEBVIEW2_WEB_RESOURCE_CONTEXT = int;
inline constexpr COREWEBVIEW2_WEB_RESOURCE_CONTEXT COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0;
using COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS = int;
// The literal is unsigned and becomes -1 in a 32-bit int, which has the same bits, all set. The
// `=` form permits that conversion; with braces it would be a narrowing error.
inline constexpr COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL = 0xFFFFFFFF;

// ---- Completion handlers and event handlers that keel implements ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  // `created` is of use only when `result` is a success. It is borrowed for the length of the
  // call, as COM in-parameters are, so a handler that keeps it has to AddRef it, usually by
  // storing it in a smart pointer.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* created) = 0;
};
// Ties the IID to the type, so that __uuidof gives it. The numbers are the GUID's 32-bit part, its
// two 16-bit parts and its eight bytes: this one is 4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d in the
// usual form. The compiler cannot notice a wrong digit; a QueryInterface would then fail with
// E_NOINTERFACE at run time.
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8,
                0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)

// SDK <= 1.0.1020.30.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  // This ends the second asynchronous step. The window given as parent may have been destroyed
  // while the controller was being made, so a handler cannot take for granted that things are as
  // they were when the request began.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Controller* created) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7,
                0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)

// SDK <= 1.0.1020.30.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  // `id` names the script for RemoveScriptToExecuteOnDocumentCreated. Its text belongs to the
  // caller and lasts for this call, so it is copied if it is needed later.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, LPCWSTR id) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3,
                0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)

// ---- The environment ----

// SDK <= 1.0.1020.30. Declared whole: ICoreWebView2Environment2 derives from it.
struct ICoreWebView2Environment : IUnknown {
  // The returned HRESULT says only whether the work could begin. The controller, or the reason
  // there is none, comes later through the handler, so both have to be checked. In slot 3, since
  // IUnknown takes slots 0 to 2.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // Makes a response without sending it: it takes effect when it is handed to put_Response of a
  // resource request. The caller owns the reference that comes back in `response` and releases it.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                            LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
  // Text that a getter returns through LPWSTR* is allocated by the callee with the COM task
  // allocator. The caller frees it with CoTaskMemFree, here and in the other getters of this kind
  // below; delete or free would be the wrong allocator.
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f,
                0x46, 0xa1, 0xfc)

// ICoreWebView2Environment2 to 4 are declared only so that ICoreWebView2Environment5 keeps its
// slots; keel calls none of their methods.
struct ICoreWebView2Environment2 : ICoreWebView2Environment {
  // Slot 8, right after the base's slots 3 to 7. The methods of a derived interface follow those
  // of its base in one table, which is why leaving out one method of a base would shift everything
  // after it.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(LPCWSTR uri, LPCWSTR method,
                                                             IStream* content, LPCWSTR headers,
                                                             IUnknown** request) = 0;
};

// Takes slots 9 and 10. Like its neighbours 2 and 4 it is given no IID, so __uuidof cannot be used
// to ask for it; it serves as a step in the chain of bases.
struct ICoreWebView2Environment3 : ICoreWebView2Environment2 {
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(HWND parent,
                                                                            IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(IUnknown** info) = 0;
};

// One method, in slot 11, so the first method of ICoreWebView2Environment5 lands in slot 12.
struct ICoreWebView2Environment4 : ICoreWebView2Environment3 {
  virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND window,
                                                                   IUnknown** provider) = 0;
};

// SDK 1.0.992.28 (release notes).
struct ICoreWebView2BrowserProcessExitedEventHandler : IUnknown {
  // `args` has the type IUnknown*, which fits any interface pointer in size and passing. To read
  // something from it, the real arguments interface would have to be declared first.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2BrowserProcessExitedEventHandler, 0xfa504257, 0xa216, 0x4911, 0xa8,
                0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61)

// SDK 1.0.992.28 (release notes). Told once every browser process of the environment has gone
// and let go of the user data folder.
struct ICoreWebView2Environment5 : ICoreWebView2Environment4 {
  // Slot 12, counted as 3 for IUnknown, 5 for the first environment, then 1, 2 and 1 for the next
  // three. The web views have to be closed before this event can come, since open ones keep the
  // browser process running.
  virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
      ICoreWebView2BrowserProcessExitedEventHandler* handler, EventRegistrationToken* token) = 0;
  // The token is a struct holding a 64-bit number and is passed by value. Declaring it as a
  // pointer would compile just as well, and the engine would then look for the wrong registration.
  virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment5, 0x319e423d, 0xe0d7, 0x4b8d, 0x92, 0x54, 0xae, 0x94, 0x75,
                0xde, 0x9b, 0x17)

// ---- The controller: the web view's place in the window ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;
  // The engine does not learn by itself that the host's window was hidden or minimised, so the
  // host passes it on here. A hidden web view can then stop drawing.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
  // The rectangle is passed by value, in coordinates of the parent window's client area, not of
  // the screen. It does not follow the parent's size: after a resize the host has to set it again.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(IUnknown* handler,
                                                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
  // Sets both values in one step, so the page is not laid out once for the new bounds and again
  // for the new zoom, as it could be with put_Bounds followed by put_ZoomFactor.
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) = 0;
  // Focus on the parent window does not move into the page by itself, so a host that gets the
  // focus passes it on here. The reason tells the engine whether to pick an element by direction,
  // as Tab does.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown* handler,
                                                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown* handler,
                                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(IUnknown* handler,
                                                  EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
  // While the page has the focus, key messages go to the engine's windows and not to the host's.
  // This event is how the host still hears of its shortcuts.
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;
  // The engine sees its own bounds, not the moves of the host's window on the screen. Without this
  // call after a move, things it places in screen coordinates, such as pop-ups, can appear at the
  // old place.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Ends the web view at once, even while references to its objects remain. Just releasing the
  // controller does not do so as long as something else, such as a handler, still holds it.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // The last slot of this interface, 25, so ICoreWebView2Controller2 starts at 26. The reference
  // that comes back belongs to the caller.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5,
                0x60, 0x33, 0x4f)

struct COREWEBVIEW2_COLOR {
  // The order is alpha first, then red, green and blue, so opaque red is {255, 255, 0, 0}. A Win32
  // COLORREF holds red in its lowest byte and has no alpha, so it must be taken apart and not
  // copied over as 32 bits.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

// SDK 1.0.774.44.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) = 0;
  // Alpha may be 0 or 255; the engine refuses values in between. A structure that was zeroed is
  // therefore fully transparent, not black. This colour shows where the page has painted nothing,
  // for instance before the first document has loaded.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller2, 0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f,
                0xa9, 0x6e, 0xab)

// ---- Settings ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* enabled) = 0;
  // A changed setting counts for documents loaded afterwards, so settings are made before the
  // first Navigate. The getters and setters alternate: this pair is in slots 3 and 4, the last one
  // in 19 and 20.
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;
  // Has to be on for the page side of the message bridge: with it off, what a page posts through
  // window.chrome.webview does not reach the WebMessageReceived handlers.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* enabled) = 0;
  // When off, alert, confirm and prompt show no window of the engine's. The host can then answer
  // them through the ScriptDialogOpening event.
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
  // Turns off the engine's menu as a whole. To keep the menu but drop some of its entries, the
  // ContextMenuRequested event of ICoreWebView2_11 lets the host edit the items.
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
  // Covers zooming by Ctrl with the wheel or with keys. It does not stop put_ZoomFactor, and
  // pinching is a setting of its own, further down in ICoreWebView2Settings5.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50,
                0x49, 0x9f, 0x00)

// SDK 1.0.864.35 (up to Settings3), and later releases; keel calls only Settings5's pinch zoom.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  // Slot 21. The getter and setter differ in their string types: the getter fills a pointer that
  // the caller frees, while the setter just reads a text that stays the caller's.
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* agent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR agent) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings2, 0xee9a0f68, 0xf46c, 0x4e32, 0xac, 0x23, 0xef, 0x8c, 0xac,
                0x22, 0x4d, 0x2a)

struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* enabled) = 0;
  // Concerns keys that the browser itself acts on, such as those for find or reload. Editing keys
  // like copy and paste keep working when it is off.
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings3, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d,
                0xeb, 0x5e, 0xba)

struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
  // The four methods here fill slots 25 to 28. They are declared as a step towards the next
  // interface, whose first slot is 29.
  virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings4, 0xcb56846c, 0x4168, 0x4d53, 0xb0, 0x4f, 0x03, 0xb6, 0xd6,
                0x79, 0x6f, 0xf2)

struct ICoreWebView2Settings5 : ICoreWebView2Settings4 {
  virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* enabled) = 0;
  // In slot 30, the end of the settings chain: 18 methods in the first interface, then 2, 2 and 4,
  // with the getter before it at 29. An older runtime answers the QueryInterface for it with
  // E_NOINTERFACE, and pinching then stays as the engine has it.
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL enabled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings5, 0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98, 0xe0, 0x43,
                0xb6, 0x6b, 0x39)

// ---- Event arguments keel reads ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  // The address of the document that posted the message, as the engine knows it. A page cannot
  // forge it the way it could forge a field of its message, so it is what a decision about the
  // sender can rest on.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  // Gives the posted value as JSON whatever its type was, so an object arrives as text such as
  // {"id":1}, and a posted string arrives with its quotes. This is the form that a JSON parser
  // like read_web_message can take.
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92,
                0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)

// SDK <= 1.0.1020.30. Its methods are not called: keel only hands it back.
struct ICoreWebView2WebResourceResponse : IUnknown {};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponse, 0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83,
                0x0e, 0xf7, 0x5a, 0xae, 0xc9)

// SDK <= 1.0.1020.30.
struct ICoreWebView2WebResourceRequest : IUnknown {
  // The address is enough to choose a response. The request's other methods come after this slot
  // and are left out, so adding one later means declaring those before it too.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequest, 0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4,
                0x46, 0xce, 0xa6, 0xa5)

// SDK <= 1.0.1020.30.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
  // A request whose response is not set goes on to the network as usual. No deferral is declared
  // for this event, so the response has to be put before the handler's Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs, 0x453e667f, 0x12c7, 0x49d4, 0xbe, 0x6d,
                0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)

// SDK <= 1.0.1020.30.
struct ICoreWebView2Deferral : IUnknown {
  // The event stays open from GetDeferral until this call, and what waits on it waits too. Each
  // path has to reach it, the failing ones as well; releasing the deferral in place of completing
  // it is not the way to say that the answer is ready.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Deferral, 0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b, 0xef, 0xbf,
                0x3e, 0x4e, 0xe0)

// SDK <= 1.0.1020.30. The features a page gave window.open().
struct ICoreWebView2WindowFeatures : IUnknown {
  // Says whether the page gave a position at all. Left and top mean something only when it is
  // true: without the flag, a 0 could be either the screen's edge or an unset value.
  virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* has) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* has) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32* left) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32* top) = 0;
  // Height comes before width, in slots 7 and 8. Both have the same parameter type, so swapping
  // the two declarations would compile and quietly exchange the sizes.
  virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32* width) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WindowFeatures, 0x5eaf559f, 0xb46e, 0x4397, 0x88, 0x60, 0xe4, 0x22,
                0xf2, 0x87, 0xff, 0x1e)

// SDK <= 1.0.1020.30.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  // The web view given here becomes the one that window.open opens. It has to come from the same
  // environment and must not have been navigated yet, since the engine loads the address into it
  // by itself.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* webview) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** webview) = 0;
  // Without this and without a new window set, the engine opens a plain window of its own. TRUE
  // tells it that the host has dealt with the request, for instance by opening the address
  // elsewhere.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  // Tells a click from a script that opens a window unasked, which is what a pop-up rule needs. It
  // is read from the event, as the address alone cannot show it.
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) = 0;
  // Needed when the window's web view must first be made: creating a controller ends in a later
  // callback, long after this handler has returned. The host takes the deferral now, then puts the
  // new window and completes it from that callback.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32,
                0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)

// SDK <= 1.0.1020.30.
struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  // The address of the document that asks, which can be an iframe and not the page on top. The
  // decision belongs to this origin.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) = 0;
  // The state that stands when the handler returns is the answer, or the state at Complete when a
  // deferral was taken.
  virtual HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventArgs, 0x973ae2ef, 0xff18, 0x4894, 0x8f, 0xb2,
                0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10)

// Declared so that ICoreWebView2PermissionRequestedEventArgs3 keeps its slots.
struct ICoreWebView2PermissionRequestedEventArgs2 : ICoreWebView2PermissionRequestedEventArgs {
  // Slots 9 and 10, after the six methods of the first interface. Without them the next
  // interface's setter would be called as one of these, and with the same BOOL parameter nothing
  // would look wrong.
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

// A newer runtime: the engine would otherwise keep the answer in its profile.
struct ICoreWebView2PermissionRequestedEventArgs3 : ICoreWebView2PermissionRequestedEventArgs2 {
  virtual HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* saves) = 0;
  // Set to FALSE, the answer counts for this request and the engine asks again the next time, so
  // the host's own rule is consulted each time. On a runtime without this interface the setting
  // cannot be changed.
  virtual HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL saves) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventArgs3, 0xe61670bc, 0x3dce, 0x4177, 0x86, 0xd2,
                0xc6, 0x29, 0xae, 0x3c, 0xb6, 0xac)

// SDK <= 1.0.1020.30.
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  // The operation outlives this event, so it is the object to keep for following the download. The
  // arguments serve for deciding about its start.
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;
  // Takes a full path with the file name, not a folder. It counts only when set before the handler
  // returns, or before the deferral completes.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  // Hides the engine's own download window and does not stop the download. To stop it, put_Cancel
  // is used.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventArgs, 0xe99bbe21, 0x43e9, 0x4544, 0xa7, 0x32,
                0x28, 0x27, 0x64, 0xea, 0xfa, 0x60)

// SDK <= 1.0.1020.30.
struct ICoreWebView2StateChangedEventHandler : IUnknown {
  // The event itself carries no state. The handler reads it from `sender` with get_State, and for
  // an interrupted download the reason with get_InterruptReason.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation* sender,
                                           IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2StateChangedEventHandler, 0x81336594, 0x7ede, 0x4ba9, 0xbf, 0x71, 0xac,
                0xf0, 0xa9, 0x5b, 0x58, 0xdd)

// SDK <= 1.0.1020.30.
struct ICoreWebView2DownloadOperation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(IUnknown* handler,
                                                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(IUnknown* handler,
                                                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_EstimatedEndTimeChanged(EventRegistrationToken token) = 0;
  // In slot 7, after two add and remove pairs that take their handlers as IUnknown*. Keeping a
  // handler registered on an operation that the handler itself holds makes a cycle of references,
  // which remove_StateChanged breaks once the download is over.
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* disposition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* type) = 0;
  // Signed because the size can be unknown, in which case it is -1. A progress value has to test
  // for that, and for 0, before it divides by it.
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* total) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* received) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* time) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) = 0;
  // Has meaning only when the state is interrupted. In slot 17, after the state in 16, so the
  // usual order of reading is also the order of the table.
  virtual HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadOperation, 0x3d6b6cf2, 0xafe1, 0x44c7, 0xa9, 0x95, 0xc6, 0x51,
                0x17, 0x71, 0x43, 0x36)

// SDK <= 1.0.1020.30.
struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  // Decides what can be done next, as the browser, page and frame failures need different answers.
  // Kinds without a name in this header can come through here too.
  virtual HRESULT STDMETHODCALLTYPE
  get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15,
                0x1b, 0x0f, 0xa6, 0xb8, 0xca)

// SDK <= 1.0.1020.30.
// Slots 4 to 7 hold methods keel never calls; declared only so that put_Cancel keeps slot 8.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  // Stands for a method with other parameters than the none it shows, so it must not be called. To
  // use one of these four, its real declaration takes the place of the line, and the count stays
  // four.
  virtual HRESULT STDMETHODCALLTYPE slot_4_unused() = 0;
  virtual HRESULT STDMETHODCALLTYPE slot_5_unused() = 0;
  virtual HRESULT STDMETHODCALLTYPE slot_6_unused() = 0;
  virtual HRESULT STDMETHODCALLTYPE slot_7_unused() = 0;
  // Has an effect only during the event: after the handler has returned, the navigation is under
  // way. Slot 8 comes out as 3 for get_Uri plus the four placeholders and one.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b, 0x18,
                0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)

// SDK <= 1.0.1020.30.
struct ICoreWebView2FrameCreatedEventArgs : IUnknown {
  // The caller gets its own reference to the frame. This is the moment to add the frame's
  // handlers, before its first document can send anything.
  virtual HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventArgs, 0x4d6e7b5e, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02,
                0x42, 0xac, 0x13, 0x00, 0x03)

// SDK <= 1.0.1020.30. Declared whole: ICoreWebView2NavigationCompletedEventArgs2 derives from it.
struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) = 0;
  // Read only after get_IsSuccess gave false: for a navigation that went well the status says
  // nothing. A value from 1 to 5 points to a certificate.
  virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) = 0;
  // The same number that the content-loading event gives for this navigation. Matching the two
  // tells whether the completed navigation is the one whose document is now shown, or one that
  // ended before it replaced anything.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs, 0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca,
                0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)

// Adds the HTTP status of the answer, where there was one.
struct ICoreWebView2NavigationCompletedEventArgs2 : ICoreWebView2NavigationCompletedEventArgs {
  // Slot 6. A navigation that never got an answer from a server has no HTTP status to give, so
  // code looks at the success and error status first and at this number second.
  virtual HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* status) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs2, 0xfdf8b738, 0xee1e, 0x4db2, 0xa3, 0x29,
                0x8d, 0x7d, 0x7b, 0x74, 0xd7, 0x92)

struct ICoreWebView2ContextMenuItemCollection;

// One entry of a context menu. It and its collection refer to each other, hence the declaration
// above: a submenu entry holds a collection, and a collection holds entries.
struct ICoreWebView2ContextMenuItem : IUnknown {
  // The name is the same in each language, while get_Label gives the text shown to the user in
  // theirs. Code that looks for a certain entry therefore compares names, since a comparison of
  // labels would fail on a system in another language.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* label) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CommandId(INT32* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Icon(IStream** icon) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* kind) = 0;
  // In this interface the setter comes before the getter, the reverse of the others above. The
  // slots are 9 for put and 10 for get, and putting them in the customary order would make the
  // engine write through a BOOL taken as an address.
  virtual HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL checked) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* checked) = 0;
  // Slot 13. The collection belongs to a submenu entry; for other kinds there is nothing to walk,
  // so the kind is read first.
  virtual HRESULT STDMETHODCALLTYPE
  get_Children(ICoreWebView2ContextMenuItemCollection** items) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuItem, 0x7aed49e3, 0xa93f, 0x497a, 0x81, 0x1c, 0x74, 0x9c,
                0x6b, 0x6b, 0x6c, 0x65)

struct ICoreWebView2ContextMenuItemCollection : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32* count) = 0;
  // Indexes run from 0 to the count less one. Each item that comes back carries a reference for
  // the caller to release.
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                                    ICoreWebView2ContextMenuItem** item) = 0;
  // The entries after the removed one move down by one. With three entries, removing 0 puts the
  // old 1 at 0, so a loop that removes as it goes runs from the last index to the first, or does
  // not advance after a removal.
  virtual HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuItemCollection, 0xf562a2f5, 0xc415, 0x45cf, 0xb9, 0x09,
                0xd4, 0xb7, 0xc1, 0xe2, 0x76, 0xd3)

struct ICoreWebView2ContextMenuRequestedEventArgs : IUnknown {
  // This is the live menu and not a copy: what is removed from the collection during the event is
  // missing from the menu that the engine then shows.
  virtual HRESULT STDMETHODCALLTYPE
  get_MenuItems(ICoreWebView2ContextMenuItemCollection** items) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventArgs, 0xa1d309ee, 0xc03f, 0x11eb, 0x85, 0x29,
                0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

// ---- Keys pressed in the web view that the host may take ----

struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  // The structure is six 32-bit fields, 24 bytes in all, filled by the engine through a pointer.
  // The flags have to stay BOOL: a C++ bool is one byte, and the fields after the first flag would
  // be read from the wrong places.
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  // True when the key was already down before this event, which is how holding a key shows. A
  // shortcut that should act once per press ignores such events.
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

// SDK <= 1.0.1020.30.
struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  // Read first, since one event serves for keys going down and coming up. A shortcut that does not
  // look at the kind could act twice on one press.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) = 0;
  // Gives the main key alone. Whether Ctrl or Shift is held is not part of it and is asked of
  // Windows, for instance with GetKeyState.
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  // TRUE keeps the key from the page and from the engine's own shortcuts. The engine waits for
  // this answer, so the handler decides quickly and leaves long work, such as a dialog, for later.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs, 0x9f760f8a, 0xfb79, 0x42be, 0x99, 0x90,
                0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)

// SDK <= 1.0.1020.30.
struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  // The sender is the controller, as keys and focus are its part. A handler that needs the page
  // gets it from there with get_CoreWebView2.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xb29c7e28, 0xfa79, 0x41a8, 0x8e,
                0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)

// ---- Event handlers of the web view ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  // Comes for failed navigations as well as for good ones, so being called does not by itself mean
  // that a page is there.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationCompletedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventHandler, 0xd33a35bf, 0x1c49, 0x4f98, 0x93,
                0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)

struct ICoreWebView2ContextMenuRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ContextMenuRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContextMenuRequestedEventHandler, 0x04d3fe1d, 0xab87, 0x42fb, 0xa8,
                0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c)

// SDK <= 1.0.1020.30.
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  // For messages of the top document. Those that an iframe posts come through the handler of
  // ICoreWebView2Frame2, which names the frame as the sender.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07,
                0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)

// SDK <= 1.0.1020.30.
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  // Called for requests that match a filter added beforehand. Resource loads wait for it, so slow
  // work in here holds up the page.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventHandler, 0xab00b74c, 0x15f1, 0x4646, 0x80,
                0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)

// SDK <= 1.0.1020.30.
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf,
                0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)

// SDK <= 1.0.1020.30.
struct ICoreWebView2DocumentTitleChangedEventHandler : IUnknown {
  // The event does not bring the title along; the handler asks `sender` for it with
  // get_DocumentTitle.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler, 0xf5f2b923, 0x953e, 0x4042, 0x9f,
                0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4)

// SDK <= 1.0.1020.30.
struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
  // A script called window.close(). The engine does not touch the host's window, so nothing
  // happens unless the handler closes it.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WindowCloseRequestedEventHandler, 0x5c19e9e0, 0x092f, 0x486b, 0xaf,
                0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)

// SDK <= 1.0.1020.30.
struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventHandler, 0x15e1c6a3, 0xc72a, 0x4df3, 0x91,
                0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd)

// SDK <= 1.0.1020.30.
struct ICoreWebView2DownloadStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2DownloadStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventHandler, 0xefedc989, 0xc396, 0x41ca, 0x83, 0xf7,
                0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)

// SDK <= 1.0.1020.30. A new document, or the engine's error page, starts to load: the
// navigation `get_NavigationId` names has committed.
struct ICoreWebView2ContentLoadingEventArgs : IUnknown {
  // True when what loads is the engine's own page about a failure. Its navigation has an id like
  // others, so without this test the error page would pass for the site's document.
  virtual HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* error_page) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventArgs, 0x0c8a1275, 0x9b6b, 0x4901, 0x87, 0xad, 0x70,
                0xdf, 0x25, 0xba, 0xfa, 0x6e)

// SDK <= 1.0.1020.30.
struct ICoreWebView2ContentLoadingEventHandler : IUnknown {
  // Comes after the navigation-starting event and before the completed one. A navigation cancelled
  // at its start never gets here, which makes this the point at which state kept for the old
  // document can be dropped.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ContentLoadingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventHandler, 0x364471e7, 0xf2be, 0x4910, 0xbd, 0xba,
                0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b)

// SDK <= 1.0.1020.30.
struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ProcessFailedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d,
                0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)

// SDK <= 1.0.1020.30.
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  // Comes before the old document is left, and again for a redirect, so the address has to be
  // judged each time and not only at the first call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc,
                0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)

// SDK <= 1.0.1020.30.
struct ICoreWebView2FrameCreatedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2FrameCreatedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameCreatedEventHandler, 0x38059770, 0x9baa, 0x11eb, 0xa8, 0xb3, 0x02,
                0x42, 0xac, 0x13, 0x00, 0x03)

// ---- The web view ----

// SDK <= 1.0.1020.30. Declared whole: ICoreWebView2_2 derives from it.
struct ICoreWebView2 : IUnknown {
  // Slot 3. This table runs without a gap to slot 60, 58 methods, and later interfaces add theirs
  // behind it.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  // The document made this way has no address of its own, so it has an opaque origin, and relative
  // links in it have no base to start from. Navigate is the way for pages that need an origin.
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown* handler,
                                                      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(IUnknown* handler,
                                                       EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
  // The handler has its real type because keel implements it. Where a handler parameter is
  // IUnknown*, the slot is kept but the compiler could not check what is passed.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(IUnknown* handler,
                                                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown* handler,
                                                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown* handler,
                                                            EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
      ICoreWebView2PermissionRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
  // The script runs in documents made after it was added, those of iframes included, before their
  // own scripts. The document already there does not get it, and adding is asynchronous, so the
  // first Navigate waits for `done`. This is the kind of text that document_script builds.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(int format, IStream* image, IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  // The page gets the parsed value in event.data, which is why the listener in the bridge script
  // can read fields such as keel_reply directly. PostWebMessageAsString would hand it plain text,
  // whose fields would be undefined. It reaches the top document; an iframe has a method of its
  // own.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) = 0;
  // Has to be registered before the first page loads, or messages that the page posts early find
  // no listener.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                                                               IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* can) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* can) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR event,
                                                                     IUnknown** receiver) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
      ICoreWebView2DocumentTitleChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_ContainsFullScreenElementChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;
  // The event alone stays silent: it needs a filter from AddWebResourceRequestedFilter as well.
  // The two can be set in either order, as long as both are there before the navigation.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
  // The address may hold wildcards, * for any run of characters and ? for one. A removal has to
  // repeat the same address and context that were added.
  virtual HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77,
                0x5e)

// The interfaces from here to ICoreWebView2_21 keep the slots of the ones keel uses
// (ICoreWebView2_4, ICoreWebView2_11, ICoreWebView2_22); of the others keel calls nothing.
// Their slot counts are anchored by the documented slots of add_FrameCreated (73),
// add_ContextMenuRequested (100) and AddWebResourceRequestedFilterWithRequestSourceKinds (123).

// SDK <= 1.0.1020.30.
struct ICoreWebView2_2 : ICoreWebView2 {
  // Slot 61, the first after the base. This interface ends at 67 with get_Environment.
  virtual HRESULT STDMETHODCALLTYPE
  add_WebResourceResponseReceived(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(IUnknown* request) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown* handler,
                                                         EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager(IUnknown** manager) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) = 0;
};

// SDK <= 1.0.1020.30.
struct ICoreWebView2_3 : ICoreWebView2_2 {
  // Slots 68 to 72 belong to this interface, so the next one begins at 73, the documented place of
  // add_FrameCreated.
  virtual HRESULT STDMETHODCALLTYPE TrySuspend(IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* suspended) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR host, LPCWSTR folder,
                                                                      int access) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR host) = 0;
};

// SDK <= 1.0.1020.30. Frames: first-level iframes only.
struct ICoreWebView2_4 : ICoreWebView2_3 {
  // Iframes inside an iframe do not come through here. They are reported by their parent frame
  // through ICoreWebView2Frame7, where the runtime has it.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
  // In slot 75, so the four methods here end at 76.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b,
                0x13, 0x02)

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_5 : ICoreWebView2_4 {
  // This pair takes slots 77 and 78, and the single methods of the next two interfaces take 79 and
  // 80.
  virtual HRESULT STDMETHODCALLTYPE
  add_ClientCertificateRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ClientCertificateRequested(EventRegistrationToken token) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_6 : ICoreWebView2_5 {
  virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_7 : ICoreWebView2_6 {
  virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR path, IUnknown* settings,
                                               IUnknown* done) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_8 : ICoreWebView2_7 {
  // Seven methods, in slots 81 to 87. The two notifications differ: muting is set by the host,
  // while playing audio is a fact about the document and has no setter.
  virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(IUnknown* handler,
                                                       EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* muted) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL muted) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_IsDocumentPlayingAudioChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* playing) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_9 : ICoreWebView2_8 {
  // Nine methods, in slots 88 to 96.
  virtual HRESULT STDMETHODCALLTYPE
  add_IsDefaultDownloadDialogOpenChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* open) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
  // An enumeration in the engine's IDL, declared as int because it is 32 bits wide and keel does
  // not call it. The same width is what keeps the signature right.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(int* alignment) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(int alignment) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* margin) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT margin) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_10 : ICoreWebView2_9 {
  virtual HRESULT STDMETHODCALLTYPE
  add_BasicAuthenticationRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_11 : ICoreWebView2_10 {
  // Slot 99, after the pair in 97 and 98. It stands before the event that keel uses, so without it
  // add_ContextMenuRequested would fall into this place.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(LPCWSTR session,
                                                                         LPCWSTR method,
                                                                         LPCWSTR parameters,
                                                                         IUnknown* done) = 0;
  // Slot 100, as documented. The event comes before the menu opens, and the menu shows what is
  // left in the collection when the handler is done.
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(
      ICoreWebView2ContextMenuRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0,
                0x8b, 0xdb)

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_12 : ICoreWebView2_11 {
  // Slots 102 to 104. From here on the interfaces carry the count from the context menu's slot 100
  // to the filter's slot 123.
  virtual HRESULT STDMETHODCALLTYPE add_StatusBarTextChanged(IUnknown* handler,
                                                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR* text) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_13 : ICoreWebView2_12 {
  virtual HRESULT STDMETHODCALLTYPE get_Profile(IUnknown** profile) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_14 : ICoreWebView2_13 {
  // Slots 106 to 108, after get_Profile in 105.
  virtual HRESULT STDMETHODCALLTYPE
  add_ServerCertificateErrorDetected(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ServerCertificateErrorDetected(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(IUnknown* done) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_15 : ICoreWebView2_14 {
  // Slots 109 to 112; the printing methods follow in 113 to 115 and the shared buffer in 116.
  virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(IUnknown* handler,
                                                       EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFavicon(int format, IUnknown* done) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_16 : ICoreWebView2_15 {
  virtual HRESULT STDMETHODCALLTYPE Print(IUnknown* settings, IUnknown* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(int kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream(IUnknown* settings, IUnknown* done) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_17 : ICoreWebView2_16 {
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(IUnknown* buffer, int access,
                                                             LPCWSTR json) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_18 : ICoreWebView2_17 {
  // Slots 117 and 118, then 119 and 120 for the memory level, 121 for the frame id and 122 for the
  // script with a result, which leaves 123 as the next free slot.
  virtual HRESULT STDMETHODCALLTYPE
  add_LaunchingExternalUriScheme(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_LaunchingExternalUriScheme(EventRegistrationToken token) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_19 : ICoreWebView2_18 {
  virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(int* level) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(int level) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_20 : ICoreWebView2_19 {
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* id) = 0;
};

// SDK between those of ICoreWebView2_4 and ICoreWebView2_22.
struct ICoreWebView2_21 : ICoreWebView2_20 {
  virtual HRESULT STDMETHODCALLTYPE ExecuteScriptWithResult(LPCWSTR script, IUnknown* done) = 0;
};

// SDK after 1.0.1462.37, by 1.0.2651.64. Resource filters that also reach cross-origin iframes.
struct ICoreWebView2_22 : ICoreWebView2_21 {
  // The filter of the base interface covers the top document and iframes of its own origin;
  // `kinds` widens that. On a runtime without this interface the older method is what remains,
  // with the narrower reach.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) = 0;
  // Undoes an added filter only when the address, context and kinds are the same as in the call
  // that added it.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_22, 0xdb75dfc7, 0xa857, 0x4632, 0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2,
                0x6c, 0x0a)

// ---- Frames ----

// SDK <= 1.0.1020.30.
struct ICoreWebView2FrameDestroyedEventHandler : IUnknown {
  // After this the frame object stays valid as a COM object, but its iframe is gone and calls on
  // it fail. Handlers and state kept per frame are let go here.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameDestroyedEventHandler, 0x59dd7b4c, 0x9baa, 0x11eb, 0xa8, 0xb3,
                0x02, 0x42, 0xac, 0x13, 0x00, 0x03)

// SDK <= 1.0.1020.30. Declared whole: ICoreWebView2Frame2 derives from it.
struct ICoreWebView2Frame : IUnknown {
  // The name the iframe has in its page. It is chosen by the page, may be empty and may occur
  // twice, so it does not serve as a key for a frame; get_FrameId of ICoreWebView2Frame5 gives a
  // number for that.
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NameChanged(IUnknown* handler,
                                                    EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NameChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScriptWithOrigins(LPCWSTR name, VARIANT* object,
                                                                     UINT32 count,
                                                                     LPCWSTR* origins) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  // In slot 8, with IsDestroyed in 10 as the last one, so ICoreWebView2Frame2 starts at slot 11.
  virtual HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                                  EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame, 0xf1131a5e, 0x9ba9, 0x11eb, 0xa8, 0xb3, 0x02, 0x42, 0xac, 0x13,
                0x00, 0x03)

// SDK after 1.0.1072.54, by 1.0.1150.38.
struct ICoreWebView2FrameWebMessageReceivedEventHandler : IUnknown {
  // The sender says which iframe posted, so one handler can serve several frames. The arguments
  // are the same type as for the top document and are read in the same way.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameWebMessageReceivedEventHandler, 0xe371e005, 0x6d1d, 0x4517, 0x93,
                0x4b, 0xa8, 0xf1, 0x62, 0x9c, 0x62, 0xa5)

// SDK after 1.0.1072.54, by 1.0.1150.38, with ICoreWebView2Frame2. Told when an iframe starts
// to load another document.
struct ICoreWebView2FrameNavigationStartingEventHandler : IUnknown {
  // The arguments have the same type as those of the top document's navigation, so the address is
  // read and the navigation cancelled through the same two slots, 3 and 8.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameNavigationStartingEventHandler, 0xe79908bf, 0x2d5d, 0x4968, 0x83,
                0xdb, 0x26, 0x3f, 0xea, 0x2c, 0x1d, 0xa3)

// SDK after 1.0.1072.54, by 1.0.1150.38, with ICoreWebView2Frame2. Told when an iframe's new
// document starts to load.
struct ICoreWebView2FrameContentLoadingEventHandler : IUnknown {
  // From here on the frame shows another document, possibly of another origin. What was noted
  // about the old one no longer holds, although the frame object is the same.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2ContentLoadingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameContentLoadingEventHandler, 0x0d6156f2, 0xd332, 0x49a7, 0x9e,
                0x03, 0x7d, 0x8f, 0x2f, 0xee, 0xee, 0x54)

// SDK after 1.0.1072.54, by 1.0.1150.38. Web messages of one iframe and its navigations.
// Declared whole: ICoreWebView2Frame3 derives from it.
struct ICoreWebView2Frame2 : ICoreWebView2Frame {
  // The names repeat those of ICoreWebView2, but the handler types differ, since here the sender
  // is a frame. The slots differ too: 11 here, 7 there.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2FrameNavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2FrameContentLoadingEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(IUnknown* handler,
                                                            EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown* handler,
                                                         EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown* done) = 0;
  // Reaches this iframe's document. If the frame has moved on to another document in the meantime,
  // that one gets the message, which is why event_message includes an origin for the page side to
  // compare.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) = 0;
  // In slot 22, with its removal in 23. On a runtime without this interface there is no way here
  // to listen to an iframe.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2FrameWebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame2, 0x7a6a5834, 0xd185, 0x4dbf, 0xb6, 0x3f, 0x4a, 0x9b, 0xc4, 0x31,
                0x07, 0xd4)

// ICoreWebView2Frame3, 4 and 6 are declared only so that ICoreWebView2Frame7 keeps its slots;
// keel calls none of their methods. Their counts are anchored by the documented slots of
// ICoreWebView2Frame5::get_FrameId (27) and ICoreWebView2Frame7::add_FrameCreated (30).

// SDK between those of ICoreWebView2Frame2 and ICoreWebView2Frame5.
struct ICoreWebView2Frame3 : ICoreWebView2Frame2 {
  // Slots 24 and 25; the shared buffer of the next interface follows in 26.
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(IUnknown* handler,
                                                            EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
};

// SDK between those of ICoreWebView2Frame2 and ICoreWebView2Frame5.
struct ICoreWebView2Frame4 : ICoreWebView2Frame3 {
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(IUnknown* buffer, int access,
                                                             LPCWSTR json) = 0;
};

// SDK after 1.0.1462.37, by 1.0.2651.64.
struct ICoreWebView2Frame5 : ICoreWebView2Frame4 {
  // Slot 27. The number is of the same kind as the one from ICoreWebView2_20::get_FrameId, so the
  // top document and its iframes can be told apart in one set of numbers.
  virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* id) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame5, 0x99d199c4, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12,
                0x00, 0x02)

// SDK between those of ICoreWebView2Frame5 and ICoreWebView2Frame7.
struct ICoreWebView2Frame6 : ICoreWebView2Frame5 {
  // Slots 28 and 29, the last step before add_FrameCreated in 30.
  virtual HRESULT STDMETHODCALLTYPE add_ScreenCaptureStarting(IUnknown* handler,
                                                              EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScreenCaptureStarting(EventRegistrationToken token) = 0;
};

// SDK after 1.0.3179.45, by 1.0.3405.78.
struct ICoreWebView2FrameChildFrameCreatedEventHandler : IUnknown {
  // `sender` is the parent iframe, and the new child comes from `args`. Adding the same handler to
  // the child in turn follows the nesting down level by level.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Frame* sender,
                                           ICoreWebView2FrameCreatedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FrameChildFrameCreatedEventHandler, 0x569e40e7, 0x46b7, 0x563d, 0x83,
                0xae, 0x10, 0x73, 0x15, 0x56, 0x64, 0xd7)

// SDK after 1.0.3179.45, by 1.0.3405.78. The direct child iframes of an iframe.
struct ICoreWebView2Frame7 : ICoreWebView2Frame6 {
  // Reports direct children, so a grandchild is heard of only when the child has a handler too. On
  // an older runtime the QueryInterface for this interface fails, and iframes below the first
  // level stay unseen through these events.
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
      ICoreWebView2FrameChildFrameCreatedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Frame7, 0x3598cfa2, 0xd85d, 0x5a9f, 0x92, 0x28, 0x4d, 0xde, 0x1f, 0x59,
                0xec, 0x64)

// The runtime's client library exports this in place of the SDK's loader function; see
// engine_loader.cpp.
using CreateWebViewEnvironmentWithOptionsInternalFunction = HRESULT(STDMETHODCALLTYPE*)(
    bool, int runtime_kind, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
