// A scripted stand-in for the web engine's client library, for testing the program's host under
// Wine. It exports the engine's environment factory, answers the host through the engine's COM
// interfaces (slots and IIDs as Microsoft's reference gives them), writes down what the host
// asks into record.jsonl beside itself, and once the host has navigated, plays the events of
// script.jsonl beside itself, one JSON object a line:
//
//   {"event": "message", "source": URI, "json": VALUE}     a web message of the top document
//   {"event": "commit", "uri": URI, "navigation": ID}       a new top document at URI: the
//                                                           address the web view shows, and
//                                                           ContentLoading for navigation ID
//                                                           (0 when not given)
//   {"event": "frame", "name": NAME}                        an iframe is created
//   {"event": "frame", "name": NAME, "parent": NAME}        an iframe inside an iframe
//   {"event": "frame-message", "frame": NAME, "source": URI, "json": VALUE}
//   {"event": "frame-destroyed", "frame": NAME}
//   a frame message with "destroy": true destroys its frame right after sending
//   {"event": "frame-navigate", "frame": NAME, "uri": URI, "commits": B}  an iframe starts to
//                                                           go to URI, and its new document
//                                                           starts to load (ContentLoading)
//                                                           unless B is false: a download, a
//                                                           204 answer
//   a frame message with "navigate": URI navigates its frame so right after sending
//   a frame message with "close": true closes the window right after sending, before anything
//   the host posted meanwhile has run
//   a frame with "refuse-navigation-handler": true refuses the host's handler for its
//   navigations
//   {"event": "resource", "uri": URI}                       a request matching a filter
//   {"event": "new-window", "uri": URI, "features": {"left": X, "top": Y, "width": W,
//    "height": H}, "script": B}                             window.open or a link to a new window,
//                                                           with the features given (each
//                                                           optional), by a script of its own
//                                                           when B; a deferral the host takes
//                                                           holds it until completed, and a web
//                                                           view given as the new window is then
//                                                           shown the URI, as the popup
//   {"event": "popup-title", "title": T}                    the popup's page changes its title;
//                                                           the window's title is written down
//   {"event": "popup-close"}                                the popup's page calls window.close()
//   {"event": "popup-window"}                               writes down the popup's window: there
//                                                           still, its place, client size, owner
//                                                           and title, and the work area
//   {"event": "permission", "uri": URI, "kind": K}         the document at URI asks for a
//                                                           permission of kind K; the answer
//                                                           is written down once given (after
//                                                           a deferral the host takes, if any)
//   {"event": "download", "path": PATH, "content": TEXT, "interrupt": REASON, "length": N}
//                                                           a download starts, which the engine
//                                                           would save at PATH, of N bytes as
//                                                           its server declared (-1, none, if
//                                                           not given); once the host
//                                                           has answered (after its deferral,
//                                                           if it took one) the answer is
//                                                           written down, and unless cancelled
//                                                           TEXT is written where the host said
//                                                           and the download completes, or with
//                                                           REASON is interrupted
//   events of the top document with "view": "popup" (message, commit, new-window) happen in
//   the popup's web view; what the host does to it is written down with "view": "popup"
//   {"event": "navigation-completed", "success": B, "status": N, "http": CODE, "navigation": ID}
//                                                           the top document's navigation ID
//                                                           (0 when not given) ends; "http"
//                                                           only when a server answered
//   {"event": "context-menu", "items": [ITEM, ...]}         the user asks for the context menu;
//                                                           ITEM: {"name": N, "kind": K,
//                                                           "children": [ITEM, ...]}; what is
//                                                           left of it is written down
//   {"event": "process-failed", "kind": N}                 kind 0, the browser process: the web
//                                                           view is dead, and a new environment
//                                                           makes new objects
//   {"event": "browser-exited"}                             the browser process that went last
//                                                           has let go of everything: its
//                                                           environment tells (Environment5)
//   {"event": "navigate", "uri": URI}                       the top document starts to go to
//                                                           URI, which it does not yet show;
//                                                           whether the host cancelled it is
//                                                           written down
//   {"event": "resize", "width": W, "height": H}            the window gets this outer size
//   {"event": "dpi-changed", "dpi": D, "width": W, "height": H}  the window moves to a monitor
//                                                           of D dpi; the system suggests W x H
//   {"event": "minimize"}                                   the user minimises the window
//   {"event": "window-state"}                               writes down whether it is minimised
//   {"event": "show-window", "how": SW}                     ShowWindow(SW): minimised, restored,
//                                                           hidden or shown; the client area is
//                                                           written down
//   {"event": "move", "x": X, "y": Y}                       the window moves there
//   {"event": "setting-change", "area": AREA}              the system tells the windows that
//                                                           a setting of AREA changed
//   {"event": "wait-for", "file": NAME}                     waits, the loop running, until a
//                                                           file NAME is beside this library
//   {"event": "wait-for-call", "call": NAME, "count": N}    waits until the host has made that
//                                                           call N times in all
//   {"event": "key", "key": VK, "ctrl": B, "shift": B, "alt": B, "repeat": B, "up": B}
//                                                           the user presses a key in the page
//                                                           (held down, when repeat; or lets it
//                                                           go, when up), which the engine
//                                                           offers the host first; with Alt, and
//                                                           F10, as a system key
//   {"event": "close"}                                      the user closes the window
//   and the events of window_events.hpp
//   {"event": "older-runtime"}     anywhere: the web view answers as a runtime without
//                                  ICoreWebView2_22, and the environment as one without
//                                  ICoreWebView2Environment5 (read when each is made)
//   {"event": "close-while-creating"}  anywhere: the user closes the window while its first web
//                                  view is being made, which the engine then ends with E_ABORT
//   {"event": "refuse", "call": NAME, "nth": N, "result": HRESULT}  anywhere: the Nth call NAME
//                                  (CreateCoreWebView2Controller,
//                                  AddScriptToExecuteOnDocumentCreated or
//                                  CreateWebViewEnvironmentWithOptionsInternal) completes with
//                                  HRESULT, a number, and makes nothing
//
// Every handler the host gives is asked for its documented IID, and the answer written down.
// Handlers are held by token until the host removes them; Controller.Close writes down how
// many are still held, and whether the controller's parent window was still whole (not yet
// being destroyed); a call on a closed web view is written down as late. The menu commands
// and system commands the program's windows are sent are written down as they come.
// In a message's JSON, the string "$KEY" stands for the run key found in the host's document
// script, as the page's bridge would send it, and "$RID:<n>" for the resource id the host
// answered to call <n> (its "rid", or the answer itself); a message waits for that answer.

#include <windows.h>
// After windows.h:
#include <eventtoken.h>
#include <objidl.h>
#include <shobjidl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "com_object.hpp"
#include "system/win32/win32_text.hpp"
#include "window_events.hpp"

namespace scripted {
namespace {

using nlohmann::json;

HMODULE self_module = nullptr;
std::FILE* record_file = nullptr;
std::vector<json> script;
size_t next_event = 0;
HWND player = nullptr;
HWND parent_window = nullptr;
std::string run_key;

std::string utf8(const std::wstring& text) {
  return keel::system::to_utf8(text);
}

std::wstring wide(const std::string& text) {
  return keel::system::to_wide(text);
}

std::wstring beside_self(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(self_module, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::map<std::string, int> call_counts;
// The host's answers to the calls, by call id, once they succeeded.
std::map<int64_t, json> answers;

// Writes down what the host posted, keeping what it answered.
void record_posted(json entry) {
  const auto& message = entry["json"];
  if (message.is_object() && message.value("keel_reply", false) && message.value("ok", false)) {
    answers[message.value("id", int64_t{0})] =
        json::parse(message.value("text", ""), nullptr, false);
  }
}

void record(json entry) {
  if (entry.contains("call")) ++call_counts[entry["call"].get<std::string>()];
  if (!record_file) return;
  std::string line = entry.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), record_file);
  std::fflush(record_file);
}

// A string handed to the host, which frees it with CoTaskMemFree.
LPWSTR give(const std::wstring& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = L'\0';
  return out;
}

IUnknown* keep(IUnknown* handler) {
  if (handler) handler->AddRef();
  return handler;
}

IUnknown* as_unknown(Object* object) {
  return reinterpret_cast<IUnknown*>(object);
}

bool has_event(const char* kind) {
  for (const auto& event : script) {
    if (event.value("event", "") == kind) return true;
  }
  return false;
}

// What a "refuse" event says the call NAME, made for the count it has reached, completes with.
std::optional<HRESULT> refusal(const char* name) {
  for (const auto& event : script) {
    if (event.value("event", "") == "refuse" && event.value("call", "") == name &&
        event.value("nth", 0) == call_counts[name]) {
      return static_cast<HRESULT>(event.at("result").get<int64_t>());
    }
  }
  return std::nullopt;
}

// Completes a call that makes something, refused with `result`, from the loop.
constexpr UINT kRefused = WM_APP + 4;

// ---- The documented IIDs ----
const IID kEnvironment = iid(L"b96d755e-0319-4e92-a296-23436f46a1fc");
const IID kController = iid(L"4d00c0d1-9434-4eb6-8078-8697a560334f");
const IID kWebView = iid(L"76eceacb-0462-4d94-ac83-423a6793775e");
const IID kWebView4 = iid(L"20d02d59-6df2-42dc-bd06-f98a694b1302");
const IID kWebView22 = iid(L"db75dfc7-a857-4632-a398-6969dde26c0a");
const IID kSettings = iid(L"e562e4f0-d7fa-43ac-8d71-c05150499f00");
const IID kSettings2 = iid(L"ee9a0f68-f46c-4e32-ac23-ef8cac224d2a");
const IID kSettings3 = iid(L"fdb5ab74-af33-4854-84f0-0a631deb5eba");
const IID kSettings4 = iid(L"cb56846c-4168-4d53-b04f-03b6d6796ff2");
const IID kSettings5 = iid(L"183e7052-1d03-43a0-ab99-98e043b66b39");
const IID kController2 = iid(L"c979903e-d4ca-4228-92eb-47ee3fa96eab");
const IID kMessageArgs = iid(L"0f99a40c-e962-4207-9e92-e3d542eff849");
const IID kFrame = iid(L"f1131a5e-9ba9-11eb-a8b3-0242ac130003");
const IID kFrame2 = iid(L"7a6a5834-d185-4dbf-b63f-4a9bc43107d4");
const IID kFrame7 = iid(L"3598cfa2-d85d-5a9f-9228-4dde1f59ec64");
const IID kFrameCreatedArgs = iid(L"4d6e7b5e-9baa-11eb-a8b3-0242ac130003");
const IID kResourceArgs = iid(L"453e667f-12c7-49d4-be6d-ddbe7956f57a");
const IID kResourceRequest = iid(L"97055cd4-512c-4264-8b5f-e3f446cea6a5");
const IID kResourceResponse = iid(L"aafcc94f-fa27-48fd-97df-830ef75aaec9");
const IID kNewWindowArgs = iid(L"34acb11c-fc37-4418-9132-f9c21d1eafb9");
const IID kProcessFailedArgs = iid(L"8155a9a4-1474-4a86-8cae-151b0fa6b8ca");
const IID kNavigationStartingArgs = iid(L"5b495469-e119-438a-9b18-7604f25f2e49");
const IID kWebView11 = iid(L"0be78e56-c193-4051-b943-23b460c08bdb");
const IID kNavigationCompletedArgs = iid(L"30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
const IID kNavigationCompletedArgs2 = iid(L"fdf8b738-ee1e-4db2-a329-8d7d7b74d792");
const IID kContextMenuArgs = iid(L"a1d309ee-c03f-11eb-8529-0242ac130003");
const IID kContextMenuItems = iid(L"f562a2f5-c415-45cf-b909-d4b7c1e276d3");
const IID kContextMenuItem = iid(L"7aed49e3-a93f-497a-811c-749c6b6b6c65");
const IID kKeyArgs = iid(L"9f760f8a-fb79-42be-9990-7b56900fa9c7");
const IID kDeferral = iid(L"c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
const IID kWindowFeatures = iid(L"5eaf559f-b46e-4397-8860-e422f287ff1e");
const IID kDownloadArgs = iid(L"e99bbe21-43e9-4544-a732-282764eafa60");
const IID kDownloadOperation = iid(L"3d6b6cf2-afe1-44c7-a995-c65117714336");
const IID kPermissionArgs = iid(L"973ae2ef-ff18-4894-8fb2-3c758f046810");
const IID kPermissionArgs2 = iid(L"74d7127f-9de6-4200-8734-42d6fb4ff741");
const IID kPermissionArgs3 = iid(L"e61670bc-3dce-4177-86d2-c629ae3cb6ac");
const IID kEnvironment5 = iid(L"319e423d-e0d7-4b8d-9254-ae9475de9b17");
const IID kContentLoadingArgs = iid(L"0c8a1275-9b6b-4901-87ad-70df25bafa6e");

// ---- The engine's state ----
std::wstring source;  // the top document's address
std::map<std::string, Object*> frames;
Object* environment = nullptr;
// The environment whose browser process went last, which tells when it has let go of everything.
Object* dead_environment = nullptr;
Object* webview = nullptr;     // the newest; a closed one has its flag set
Object* controller = nullptr;  // the newest web view's
// The newest popup's web view, its controller and its window; its address is its text.
Object* popup = nullptr;
Object* popup_controller = nullptr;
HWND popup_window = nullptr;
// A request for a new window that the host holds with a deferral: the next web view made is
// the popup's.
Object* held_new_window = nullptr;
// A controller made for the popup, as the player is told.
constexpr WPARAM kPopupController = 2;

std::wstring& shown(Object* view) {
  return view == popup ? popup->text : source;
}

// Marks what the host does to the popup's web view or controller.
json on_view(Object* self, json entry) {
  if (self && (self == popup || self == popup_controller)) entry["view"] = "popup";
  return entry;
}

// The documented IID of each handler, by what it is given for.
const std::map<std::string, IID>& handler_iids() {
  static const std::map<std::string, IID> iids = {
      {"EnvironmentCompleted", iid(L"4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d")},
      {"ControllerCompleted", iid(L"6c4819f3-c9b7-4260-8127-c9f5bde7f68c")},
      {"AddScriptCompleted", iid(L"b99369f3-9b11-47b5-bc6f-8e7895fcea17")},
      {"NavigationStarting", iid(L"9adbe429-f36d-432b-9ddc-f8881fbd76e3")},
      {"ProcessFailed", iid(L"79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1")},
      {"WebMessageReceived", iid(L"57213f19-00e6-49fa-8e07-898ea01ecbd2")},
      {"NewWindowRequested", iid(L"d4c185fe-c81c-4989-97af-2d3fa7ab5651")},
      {"WebResourceRequested", iid(L"ab00b74c-15f1-4646-80e8-e76341d25d71")},
      {"FrameCreated", iid(L"38059770-9baa-11eb-a8b3-0242ac130003")},
      {"Frame.Destroyed", iid(L"59dd7b4c-9baa-11eb-a8b3-0242ac130003")},
      {"Frame2.NavigationStarting", iid(L"e79908bf-2d5d-4968-83db-263fea2c1da3")},
      {"Frame2.WebMessageReceived", iid(L"e371e005-6d1d-4517-934b-a8f1629c62a5")},
      {"Frame7.FrameCreated", iid(L"569e40e7-46b7-563d-83ae-1073155664d7")},
      {"NavigationCompleted", iid(L"d33a35bf-1c49-4f98-93ab-006e0533fe1c")},
      {"ContextMenuRequested", iid(L"04d3fe1d-ab87-42fb-a898-da241d35b63c")},
      {"AcceleratorKeyPressed", iid(L"b29c7e28-fa79-41a8-8e44-65811c76dcb2")},
      {"DocumentTitleChanged", iid(L"f5f2b923-953e-4042-9f95-f3a118e1afd4")},
      {"WindowCloseRequested", iid(L"5c19e9e0-092f-486b-affa-ca8231913039")},
      {"PermissionRequested", iid(L"15e1c6a3-c72a-4df3-91d7-d097fbec6bfd")},
      {"DownloadStarting", iid(L"efedc989-c396-41ca-83f7-07f845a55724")},
      {"StateChanged", iid(L"81336594-7ede-4ba9-bf71-acf0a95b58dd")},
      {"ContentLoading", iid(L"364471e7-f2be-4910-bdba-d72077d51c4b")},
      {"Frame2.ContentLoading", iid(L"0d6156f2-d332-49a7-9e03-7d8f2feeee54")},
      {"BrowserProcessExited", iid(L"fa504257-a216-4911-a860-fe8825712861")},
  };
  return iids;
}

// Takes a handler as the runtime does: asks it for its own interface first.
IUnknown* accept(const std::string& kind, IUnknown* handler) {
  if (!handler) return nullptr;
  void* asked = nullptr;
  HRESULT result = handler->QueryInterface(handler_iids().at(kind), &asked);
  if (SUCCEEDED(result) && asked) static_cast<IUnknown*>(asked)->Release();
  record({{"asked", kind}, {"ok", result == S_OK}});
  return keep(handler);
}

// The event handlers held, by token.
struct Registration {
  std::string event;
  Object* source;
  IUnknown* handler;
};
std::map<int64_t, Registration> registrations;
int64_t last_token = 0;

HRESULT subscribe(const std::string& event, Object* source, IUnknown* handler,
                  EventRegistrationToken* token, json call) {
  record(std::move(call));
  if (!handler || !token) return E_POINTER;
  registrations[++last_token] = {event, source, accept(event, handler)};
  token->value = last_token;
  return S_OK;
}

HRESULT unsubscribe(const std::string& event, Object* source, EventRegistrationToken token,
                    json call) {
  record(std::move(call));
  auto found = registrations.find(token.value);
  if (found == registrations.end() || found->second.event != event ||
      found->second.source != source) {
    record({{"wrong_token", event}});
    return E_INVALIDARG;
  }
  IUnknown* handler = found->second.handler;
  registrations.erase(found);
  handler->Release();
  return S_OK;
}

// Calls every handler of `event` on `source` that is still held when its turn comes.
template <class... Args>
void raise(const std::string& event, Object* source, Args... args) {
  std::vector<int64_t> tokens;
  for (const auto& [token, registration] : registrations) {
    if (registration.event == event && registration.source == source) tokens.push_back(token);
  }
  for (int64_t token : tokens) {
    auto found = registrations.find(token);
    if (found == registrations.end()) continue;
    IUnknown* handler = keep(found->second.handler);
    invoke(handler, args...);
    handler->Release();
  }
}

// A call on a web view, or on one of its frames, after its controller was closed.
bool late(Object* view, const char* call) {
  if (!view || !view->flag) return false;
  record({{"late_call", call}});
  return true;
}

// ---- Event arguments ----
// The physical state of a key, as the reference lays it out.
struct KeyStatus {
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

HRESULT STDMETHODCALLTYPE args_text(Object* self, LPWSTR* out) {
  *out = give(self->text);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE args_json(Object* self, LPWSTR* out) {
  *out = give(self->json);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE args_item(Object* self, IUnknown** out) {
  *out = self->item;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE args_number(Object* self, int* out) {
  *out = self->number;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE new_window_put_handled(Object* self, BOOL handled) {
  self->flag = handled;
  return S_OK;
}
// A key's arguments: its kind is its number, its virtual key its text's first character, its
// message's lParam its second number; a key held down has "repeat" for its json.
HRESULT STDMETHODCALLTYPE key_virtual(Object* self, UINT* out) {
  *out = self->text.empty() ? 0 : self->text[0];
  return S_OK;
}
HRESULT STDMETHODCALLTYPE key_lparam(Object* self, INT* out) {
  *out = self->second_number;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE key_status(Object* self, KeyStatus* out) {
  bool up = self->number == 1 || self->number == 3;
  *out = {1, 0, FALSE, self->number >= 2, self->json == L"repeat" || up, up};
  return S_OK;
}
HRESULT STDMETHODCALLTYPE key_put_handled(Object* self, BOOL handled) {
  self->flag = handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigation_put_cancel(Object* self, BOOL cancel) {
  self->flag = cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE resource_put_response(Object* self, IUnknown* response) {
  self->item = response;
  return S_OK;
}

Object* message_args(const std::wstring& from, const std::wstring& message) {
  static const Method* vtable = make_vtable(6, {{3, method(args_text)}, {4, method(args_json)}});
  Object* args = make_object(vtable, {kMessageArgs});
  args->text = from;
  args->json = message;
  return args;
}

HRESULT STDMETHODCALLTYPE args_flag(Object* self, BOOL* out) {
  *out = self->flag;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE args_second_number(Object* self, int* out) {
  *out = self->second_number;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE args_id(Object* self, UINT64* out) {
  *out = self->id;
  return S_OK;
}

// The new document of a navigation starts to load: told by `event` of `source`.
void content_loading(const char* event, Object* source, uint64_t navigation) {
  static const Method* vtable = make_vtable(5, {{3, method(args_flag)}, {4, method(args_id)}});
  Object* args = make_object(vtable, {kContentLoadingArgs});
  args->id = navigation;
  raise(event, source, as_unknown(source), as_unknown(args));
}

// ---- Context menus: a collection's entries and a submenu's are its items ----
HRESULT STDMETHODCALLTYPE menu_count(Object* self, UINT32* out) {
  *out = static_cast<UINT32>(self->items.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE menu_item_at(Object* self, UINT32 at, IUnknown** out) {
  if (at >= self->items.size()) return E_INVALIDARG;
  *out = as_unknown(self->items[at]);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE menu_remove_at(Object* self, UINT32 at) {
  if (at >= self->items.size()) return E_INVALIDARG;
  self->items.erase(self->items.begin() + at);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE item_children(Object* self, IUnknown** out) {
  *out = self->item;
  return S_OK;
}

Object* make_menu(const json& entries) {
  static const Method* menu_vtable = make_vtable(
      7, {{3, method(menu_count)}, {4, method(menu_item_at)}, {5, method(menu_remove_at)}});
  static const Method* item_vtable = make_vtable(
      16, {{3, method(args_text)}, {8, method(args_number)}, {13, method(item_children)}});
  Object* menu = make_object(menu_vtable, {kContextMenuItems});
  for (const auto& entry : entries) {
    Object* item = make_object(item_vtable, {kContextMenuItem});
    item->text = wide(entry.value("name", ""));
    item->number = entry.value("kind", 0);
    if (entry.contains("children")) item->item = as_unknown(make_menu(entry.at("children")));
    menu->items.push_back(item);
  }
  return menu;
}

json menu_names(const Object* menu) {
  json names = json::array();
  for (const auto* item : menu->items) {
    if (item->item) {
      names.push_back({{utf8(item->text), menu_names(reinterpret_cast<Object*>(item->item))}});
    } else {
      names.push_back(item->number == 3 ? "-" : utf8(item->text));
    }
  }
  return names;
}

// ---- Frames ----
// A frame's name is its text; its web view, its item.
Object* view_of(Object* frame) {
  return reinterpret_cast<Object*>(frame->item);
}

json frame_call(const char* name, Object* frame) {
  return {{"call", name}, {"frame", utf8(frame->text)}};
}

HRESULT STDMETHODCALLTYPE frame_add_destroyed(Object* self, IUnknown* handler,
                                              EventRegistrationToken* token) {
  return subscribe("Frame.Destroyed", self, handler, token,
                   frame_call("Frame.add_Destroyed", self));
}
HRESULT STDMETHODCALLTYPE frame_remove_destroyed(Object* self, EventRegistrationToken token) {
  return unsubscribe("Frame.Destroyed", self, token, frame_call("Frame.remove_Destroyed", self));
}
HRESULT STDMETHODCALLTYPE frame_is_destroyed(Object* self, BOOL* destroyed) {
  *destroyed = self->flag;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_post_json(Object* self, LPCWSTR message) {
  if (late(view_of(self), "Frame.PostWebMessageAsJson")) return E_FAIL;
  json entry = {{"call", "Frame.PostWebMessageAsJson"},
                {"frame", utf8(self->text)},
                {"json", json::parse(utf8(message), nullptr, false)}};
  record_posted(entry);
  record(std::move(entry));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_add_message(Object* self, IUnknown* handler,
                                            EventRegistrationToken* token) {
  return subscribe("Frame2.WebMessageReceived", self, handler, token,
                   frame_call("Frame.add_WebMessageReceived", self));
}
HRESULT STDMETHODCALLTYPE frame_remove_message(Object* self, EventRegistrationToken token) {
  return unsubscribe("Frame2.WebMessageReceived", self, token,
                     frame_call("Frame.remove_WebMessageReceived", self));
}

std::set<Object*> refusing_navigation_handlers;

HRESULT STDMETHODCALLTYPE frame_add_navigation_starting(Object* self, IUnknown* handler,
                                                        EventRegistrationToken* token) {
  if (refusing_navigation_handlers.contains(self)) {
    record(frame_call("Frame2.add_NavigationStarting", self));
    return E_NOINTERFACE;
  }
  return subscribe("Frame2.NavigationStarting", self, handler, token,
                   frame_call("Frame2.add_NavigationStarting", self));
}
HRESULT STDMETHODCALLTYPE frame_remove_navigation_starting(Object* self,
                                                           EventRegistrationToken token) {
  return unsubscribe("Frame2.NavigationStarting", self, token,
                     frame_call("Frame2.remove_NavigationStarting", self));
}
HRESULT STDMETHODCALLTYPE frame_add_content_loading(Object* self, IUnknown* handler,
                                                    EventRegistrationToken* token) {
  return subscribe("Frame2.ContentLoading", self, handler, token,
                   frame_call("Frame2.add_ContentLoading", self));
}
HRESULT STDMETHODCALLTYPE frame_remove_content_loading(Object* self, EventRegistrationToken token) {
  return unsubscribe("Frame2.ContentLoading", self, token,
                     frame_call("Frame2.remove_ContentLoading", self));
}
HRESULT STDMETHODCALLTYPE frame_add_frame_created(Object* self, IUnknown* handler,
                                                  EventRegistrationToken* token) {
  return subscribe("Frame7.FrameCreated", self, handler, token,
                   frame_call("Frame7.add_FrameCreated", self));
}
HRESULT STDMETHODCALLTYPE frame_remove_frame_created(Object* self, EventRegistrationToken token) {
  return unsubscribe("Frame7.FrameCreated", self, token,
                     frame_call("Frame7.remove_FrameCreated", self));
}

Object* make_frame(const std::string& name) {
  static const Method* vtable = make_vtable(32, {{3, method(args_text)},
                                                 {8, method(frame_add_destroyed)},
                                                 {9, method(frame_remove_destroyed)},
                                                 {10, method(frame_is_destroyed)},
                                                 {11, method(frame_add_navigation_starting)},
                                                 {12, method(frame_remove_navigation_starting)},
                                                 {13, method(frame_add_content_loading)},
                                                 {14, method(frame_remove_content_loading)},
                                                 {20, method(frame_post_json)},
                                                 {22, method(frame_add_message)},
                                                 {23, method(frame_remove_message)},
                                                 {30, method(frame_add_frame_created)},
                                                 {31, method(frame_remove_frame_created)}});
  Object* frame = make_object(vtable, {kFrame, kFrame2, kFrame7});
  frame->text = wide(name);
  frame->item = as_unknown(webview);
  return frame;
}

// ---- Resources ----
HRESULT STDMETHODCALLTYPE create_response(Object*, IStream* content, int status, LPCWSTR reason,
                                          LPCWSTR headers, IUnknown** out) {
  static const Method* vtable = make_vtable(10, {});
  Object* response = make_object(vtable, {kResourceResponse});
  response->number = status;
  response->text = reason ? reason : L"";
  response->json = headers ? headers : L"";
  if (content) {
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(content->Read(buffer, sizeof buffer, &got)) && got > 0) {
      response->bytes.append(buffer, got);
    }
    // The host's own reference, the only one while the engine holds none: any more is a
    // stream, and its body, that is never freed.
    content->AddRef();
    if (content->Release() != 1) record({{"leaked", "the response's stream"}});
  }
  *out = as_unknown(response);
  return S_OK;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// ---- Settings ----
HRESULT STDMETHODCALLTYPE settings_put(const char* name, BOOL value) {
  record({{"call", name}, {"value", value != FALSE}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_script_enabled(Object*, BOOL value) {
  return settings_put("Settings.put_IsScriptEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_web_message_enabled(Object*, BOOL value) {
  return settings_put("Settings.put_IsWebMessageEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_dev_tools(Object*, BOOL value) {
  return settings_put("Settings.put_AreDevToolsEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_built_in_error_page(Object*, BOOL value) {
  return settings_put("Settings.put_IsBuiltInErrorPageEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_context_menus(Object*, BOOL value) {
  return settings_put("Settings.put_AreDefaultContextMenusEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_zoom_control(Object*, BOOL value) {
  return settings_put("Settings.put_IsZoomControlEnabled", value);
}
HRESULT STDMETHODCALLTYPE put_pinch_zoom(Object*, BOOL value) {
  return settings_put("Settings5.put_IsPinchZoomEnabled", value);
}

// ---- The web view ----
void start_playing();

HRESULT STDMETHODCALLTYPE get_settings(Object*, IUnknown** out) {
  static const Method* vtable = make_vtable(31, {{4, method(put_script_enabled)},
                                                 {6, method(put_web_message_enabled)},
                                                 {12, method(put_dev_tools)},
                                                 {14, method(put_context_menus)},
                                                 {18, method(put_zoom_control)},
                                                 {20, method(put_built_in_error_page)},
                                                 {30, method(put_pinch_zoom)}});
  *out =
      as_unknown(make_object(vtable, {kSettings, kSettings2, kSettings3, kSettings4, kSettings5}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_source(Object* self, LPWSTR* out) {
  if (late(self, "get_Source")) return E_FAIL;
  *out = give(shown(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigate(Object* self, LPCWSTR uri) {
  if (late(self, "Navigate")) return E_FAIL;
  record(on_view(self, {{"call", "Navigate"}, {"uri", utf8(uri)}}));
  shown(self) = uri;
  start_playing();
  return S_OK;
}
// A page's title is the web view's json.
HRESULT STDMETHODCALLTYPE get_title(Object* self, LPWSTR* out) {
  if (late(self, "get_DocumentTitle")) return E_FAIL;
  *out = give(self->json);
  return S_OK;
}

// The web view's events: an add and a remove method each.
#define EVENT(event)                                                                          \
  HRESULT STDMETHODCALLTYPE add_##event(Object* self, IUnknown* handler,                      \
                                        EventRegistrationToken* token) {                      \
    return subscribe(#event, self, handler, token, on_view(self, {{"call", "add_" #event}})); \
  }                                                                                           \
  HRESULT STDMETHODCALLTYPE remove_##event(Object* self, EventRegistrationToken token) {      \
    return unsubscribe(#event, self, token, on_view(self, {{"call", "remove_" #event}}));     \
  }
EVENT(NavigationStarting)
EVENT(ContentLoading)
EVENT(BrowserProcessExited)
EVENT(ProcessFailed)
EVENT(WebMessageReceived)
EVENT(NewWindowRequested)
EVENT(WebResourceRequested)
EVENT(FrameCreated)
EVENT(NavigationCompleted)
EVENT(ContextMenuRequested)
EVENT(DocumentTitleChanged)
EVENT(WindowCloseRequested)
EVENT(PermissionRequested)
EVENT(DownloadStarting)
EVENT(StateChanged)
#undef EVENT

HRESULT STDMETHODCALLTYPE add_script(Object* self, LPCWSTR script_text, IUnknown* done) {
  if (late(self, "AddScriptToExecuteOnDocumentCreated")) return E_FAIL;
  std::string text = utf8(script_text);
  record(on_view(self, {{"call", "AddScriptToExecuteOnDocumentCreated"}, {"script", text}}));
  // The run key, as the page's bridge holds it: the one 64-digit hex string in quotes.
  for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
    if (at + 65 < text.size() && text[at + 65] == '"' &&
        text.substr(at + 1, 64).find_first_not_of("0123456789abcdef") == std::string::npos) {
      run_key = text.substr(at + 1, 64);
      break;
    }
  }
  if (auto refused = refusal("AddScriptToExecuteOnDocumentCreated")) {
    PostMessageW(player, kRefused, static_cast<WPARAM>(*refused),
                 reinterpret_cast<LPARAM>(accept("AddScriptCompleted", done)));
    return S_OK;
  }
  PostMessageW(player, WM_APP + 2, reinterpret_cast<WPARAM>(self),
               reinterpret_cast<LPARAM>(accept("AddScriptCompleted", done)));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE open_devtools(Object* self) {
  if (late(self, "OpenDevToolsWindow")) return E_FAIL;
  record({{"call", "OpenDevToolsWindow"}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE reload(Object* self) {
  if (late(self, "Reload")) return E_FAIL;
  record({{"call", "Reload"}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE post_json(Object* self, LPCWSTR message) {
  if (late(self, "PostWebMessageAsJson")) return E_FAIL;
  record(on_view(self, {{"call", "PostWebMessageAsJson"},
                        {"json", json::parse(utf8(message), nullptr, false)}}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_filter(Object*, LPCWSTR uri, int context) {
  record({{"call", "AddWebResourceRequestedFilter"}, {"uri", utf8(uri)}, {"context", context}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE remove_filter(Object*, LPCWSTR uri, int context) {
  record({{"call", "RemoveWebResourceRequestedFilter"}, {"uri", utf8(uri)}, {"context", context}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_filter_with_kinds(Object* self, LPCWSTR uri, int context, int kinds) {
  record(on_view(self, {{"call", "AddWebResourceRequestedFilterWithRequestSourceKinds"},
                        {"uri", utf8(uri)},
                        {"context", context},
                        {"kinds", static_cast<uint32_t>(kinds)}}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE remove_filter_with_kinds(Object*, LPCWSTR uri, int context, int kinds) {
  record({{"call", "RemoveWebResourceRequestedFilterWithRequestSourceKinds"},
          {"uri", utf8(uri)},
          {"context", context},
          {"kinds", static_cast<uint32_t>(kinds)}});
  return S_OK;
}

Object* make_webview() {
  static const Method* vtable = make_vtable(125, {{3, method(get_settings)},
                                                  {4, method(get_source)},
                                                  {5, method(navigate)},
                                                  {7, method(add_NavigationStarting)},
                                                  {15, method(add_NavigationCompleted)},
                                                  {16, method(remove_NavigationCompleted)},
                                                  {51, method(open_devtools)},
                                                  {8, method(remove_NavigationStarting)},
                                                  {9, method(add_ContentLoading)},
                                                  {10, method(remove_ContentLoading)},
                                                  {23, method(add_PermissionRequested)},
                                                  {24, method(remove_PermissionRequested)},
                                                  {25, method(add_ProcessFailed)},
                                                  {26, method(remove_ProcessFailed)},
                                                  {27, method(add_script)},
                                                  {31, method(reload)},
                                                  {32, method(post_json)},
                                                  {34, method(add_WebMessageReceived)},
                                                  {35, method(remove_WebMessageReceived)},
                                                  {44, method(add_NewWindowRequested)},
                                                  {45, method(remove_NewWindowRequested)},
                                                  {46, method(add_DocumentTitleChanged)},
                                                  {47, method(remove_DocumentTitleChanged)},
                                                  {48, method(get_title)},
                                                  {59, method(add_WindowCloseRequested)},
                                                  {60, method(remove_WindowCloseRequested)},
                                                  {55, method(add_WebResourceRequested)},
                                                  {56, method(remove_WebResourceRequested)},
                                                  {57, method(add_filter)},
                                                  {58, method(remove_filter)},
                                                  {73, method(add_FrameCreated)},
                                                  {74, method(remove_FrameCreated)},
                                                  {75, method(add_DownloadStarting)},
                                                  {76, method(remove_DownloadStarting)},
                                                  {100, method(add_ContextMenuRequested)},
                                                  {101, method(remove_ContextMenuRequested)},
                                                  {123, method(add_filter_with_kinds)},
                                                  {124, method(remove_filter_with_kinds)}});
  if (has_event("older-runtime")) return make_object(vtable, {kWebView, kWebView4});
  return make_object(vtable, {kWebView, kWebView4, kWebView11, kWebView22});
}

// ---- The controller ----
// A controller's web view is its item.
std::map<Object*, HWND> controller_parents;
// The windows that have begun to be destroyed (WM_DESTROY sent).
std::set<HWND> destroyed_windows;

HRESULT STDMETHODCALLTYPE put_visible(Object*, BOOL visible) {
  record({{"call", "Controller.put_IsVisible"}, {"value", visible != FALSE}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_bounds(Object*, RECT bounds) {
  record({{"call", "Controller.put_Bounds"},
          {"bounds", {bounds.left, bounds.top, bounds.right, bounds.bottom}}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE move_focus(Object*, int reason) {
  record({{"call", "Controller.MoveFocus"}, {"reason", reason}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE parent_moved(Object* self) {
  record(on_view(self, {{"call", "Controller.NotifyParentWindowPositionChanged"}}));
  return S_OK;
}
// The colour is passed as its four bytes, A R G B, in one register.
HRESULT STDMETHODCALLTYPE put_background(Object* self, UINT32 argb) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&argb);
  record(on_view(self, {{"call", "Controller2.put_DefaultBackgroundColor"},
                        {"argb", {bytes[0], bytes[1], bytes[2], bytes[3]}}}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE close_controller(Object* self) {
  auto* view = reinterpret_cast<Object*>(self->item);
  json held = json::array();
  for (const auto& [token, registration] : registrations) {
    if (registration.source == view || view_of(registration.source) == view) {
      held.push_back(registration.event);
    }
  }
  HWND parent = controller_parents[self];
  record(
      on_view(self, {{"call", "Controller.Close"},
                     {"still_held", held},
                     {"parent_whole", IsWindow(parent) && !destroyed_windows.contains(parent)}}));
  view->flag = true;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(Object* self, IUnknown* handler,
                                                    EventRegistrationToken* token) {
  return subscribe("AcceleratorKeyPressed", self, handler, token,
                   {{"call", "Controller.add_AcceleratorKeyPressed"}});
}
HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(Object* self, EventRegistrationToken token) {
  return unsubscribe("AcceleratorKeyPressed", self, token,
                     {{"call", "Controller.remove_AcceleratorKeyPressed"}});
}
HRESULT STDMETHODCALLTYPE get_webview(Object* self, IUnknown** out) {
  *out = self->item;
  return S_OK;
}

// ---- New windows ----
// The request's web view given as the new window is its item; a held request's deferral, its
// handler slot.
HRESULT STDMETHODCALLTYPE new_window_put(Object* self, IUnknown* view) {
  auto* given = reinterpret_cast<Object*>(view);
  json held = json::array();
  for (const auto& [token, registration] : registrations) {
    if (given && registration.source == given) held.push_back(registration.event);
  }
  // What the engine wants of it: the bridge's script in, nothing loaded, no handler yet.
  record({{"call", "put_NewWindow"},
          {"given", given != nullptr},
          {"scripts_added", given ? given->number : 0},
          {"loaded", given && !given->text.empty()},
          {"handlers", held}});
  self->item = view;
  return S_OK;
}

// The request answered: a web view given as the new window is shown its address.
void settle_new_window(Object* args) {
  json answer = {{"answer", "new-window"}, {"handled", args->flag}, {"new_window", false}};
  if (auto* given = reinterpret_cast<Object*>(args->item)) {
    answer["new_window"] = true;
    given->text = args->text;
  }
  record(std::move(answer));
}

HRESULT STDMETHODCALLTYPE deferral_complete(Object* self) {
  record({{"call", "Deferral.Complete"}});
  auto* args = reinterpret_cast<Object*>(self->item);
  if (held_new_window == args) held_new_window = nullptr;
  settle_new_window(args);
  return S_OK;
}

// Whether the user's action asked for it is a request's second number.
HRESULT STDMETHODCALLTYPE new_window_by_user(Object* self, BOOL* out) {
  *out = self->second_number;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE new_window_deferral(Object* self, IUnknown** out) {
  static const Method* vtable = make_vtable(4, {{3, method(deferral_complete)}});
  Object* deferral = make_object(vtable, {kDeferral});
  deferral->item = as_unknown(self);
  held_new_window = self;
  *out = as_unknown(deferral);
  return S_OK;
}

// The features' values, present or not, are its items' numbers in order: left, top, width,
// height, each 0 when not given.
HRESULT STDMETHODCALLTYPE features_has_position(Object* self, BOOL* out) {
  *out = self->flag;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE features_has_size(Object* self, BOOL* out) {
  *out = self->second_number != 0;
  return S_OK;
}
template <size_t At>
HRESULT STDMETHODCALLTYPE feature(Object* self, UINT32* out) {
  *out = static_cast<UINT32>(self->items[At]->number);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE new_window_features(Object* self, IUnknown** out) {
  *out = self->handler;
  return S_OK;
}

Object* window_features(const json& asked) {
  static const Method* vtable = make_vtable(13, {{3, method(features_has_position)},
                                                 {4, method(features_has_size)},
                                                 {5, method(feature<0>)},
                                                 {6, method(feature<1>)},
                                                 {7, method(feature<3>)},
                                                 {8, method(feature<2>)}});
  static const Method* value_vtable = make_vtable(3, {});
  Object* features = make_object(vtable, {kWindowFeatures});
  for (const char* name : {"left", "top", "width", "height"}) {
    Object* value = make_object(value_vtable, {});
    value->number = asked.value(name, 0);
    features->items.push_back(value);
  }
  features->flag = asked.contains("left");
  features->second_number = asked.contains("width") ? 1 : 0;
  return features;
}

// ---- Permissions ----
// A request's state is its number; whether the engine may keep the answer, its json ("" not
// said); whether a deferral holds it, its flag.
HRESULT STDMETHODCALLTYPE permission_kind(Object* self, int* out) {
  *out = self->second_number;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE permission_put_state(Object* self, int state) {
  self->number = state;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE permission_put_saves(Object* self, BOOL saves) {
  self->json = saves ? L"true" : L"false";
  return S_OK;
}

void settle_permission(Object* args) {
  record({{"answer", "permission"},
          {"state", args->number},
          {"deferred", args->flag},
          {"saves_in_profile", args->json.empty() ? json() : json(args->json == L"true")}});
}

HRESULT STDMETHODCALLTYPE permission_complete(Object* self) {
  record({{"call", "PermissionDeferral.Complete"}});
  settle_permission(reinterpret_cast<Object*>(self->item));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE permission_deferral(Object* self, IUnknown** out) {
  static const Method* vtable = make_vtable(4, {{3, method(permission_complete)}});
  Object* deferral = make_object(vtable, {kDeferral});
  deferral->item = as_unknown(self);
  self->flag = true;
  *out = as_unknown(deferral);
  return S_OK;
}

void ask_permission(Object* view, const json& event) {
  static const Method* vtable = make_vtable(13, {{3, method(args_text)},
                                                 {4, method(permission_kind)},
                                                 {7, method(permission_put_state)},
                                                 {8, method(permission_deferral)},
                                                 {12, method(permission_put_saves)}});
  Object* args = make_object(vtable, {kPermissionArgs, kPermissionArgs2, kPermissionArgs3});
  args->text = wide(event.at("uri").get<std::string>());
  args->second_number = event.at("kind").get<int>();
  raise("PermissionRequested", view, as_unknown(view), as_unknown(args));
  if (!args->flag) settle_permission(args);
}

// ---- Downloads ----
// A download's path is its text; its operation, its item; whether cancelled, its flag; whether
// handled, its second number; whether a deferral holds it, its number. An operation's state is
// its number, its interrupt reason its second number, and what it received its bytes.
HRESULT STDMETHODCALLTYPE download_put_cancel(Object* self, BOOL cancel) {
  self->flag = cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_put_path(Object* self, LPCWSTR path) {
  record({{"call", "Download.put_ResultFilePath"}, {"path", utf8(path)}});
  self->text = path;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_put_handled(Object* self, BOOL handled) {
  self->second_number = handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_received(Object* self, INT64* out) {
  *out = static_cast<INT64>(self->bytes.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_declared(Object* self, INT64* out) {
  *out = self->declared_length;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_reason(Object* self, int* out) {
  *out = self->second_number;
  return S_OK;
}

// The host has answered: the engine writes the file where it was told, unless cancelled.
void settle_download(Object* args) {
  record({{"answer", "download"},
          {"cancel", args->flag},
          {"handled", args->second_number != 0},
          {"deferred", args->number != 0},
          {"path", utf8(args->text)}});
  if (args->flag) return;
  auto* operation = reinterpret_cast<Object*>(args->item);
  if (std::FILE* file = _wfopen(args->text.c_str(), L"wb")) {
    std::fwrite(operation->bytes.data(), 1, operation->bytes.size(), file);
    std::fclose(file);
  }
  operation->number = operation->second_number ? 1 : 2;  // interrupted, or completed
  raise("StateChanged", operation, as_unknown(operation), static_cast<IUnknown*>(nullptr));
}

HRESULT STDMETHODCALLTYPE download_complete(Object* self) {
  record({{"call", "DownloadDeferral.Complete"}});
  settle_download(reinterpret_cast<Object*>(self->item));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_deferral(Object* self, IUnknown** out) {
  static const Method* vtable = make_vtable(4, {{3, method(download_complete)}});
  Object* deferral = make_object(vtable, {kDeferral});
  deferral->item = as_unknown(self);
  self->number = 1;
  *out = as_unknown(deferral);
  return S_OK;
}

void start_download(Object* view, const json& event) {
  static const Method* operation_vtable = make_vtable(22, {{7, method(add_StateChanged)},
                                                           {8, method(remove_StateChanged)},
                                                           {12, method(download_declared)},
                                                           {13, method(download_received)},
                                                           {16, method(args_number)},
                                                           {17, method(download_reason)}});
  static const Method* vtable = make_vtable(11, {{3, method(args_item)},
                                                 {5, method(download_put_cancel)},
                                                 {6, method(args_text)},
                                                 {7, method(download_put_path)},
                                                 {9, method(download_put_handled)},
                                                 {10, method(download_deferral)}});
  Object* operation = make_object(operation_vtable, {kDownloadOperation});
  operation->bytes = event.value("content", "");
  operation->second_number = event.value("interrupt", 0);
  operation->declared_length = event.value("length", INT64{-1});
  Object* args = make_object(vtable, {kDownloadArgs});
  args->text = wide(event.at("path").get<std::string>());
  args->item = as_unknown(operation);
  raise("DownloadStarting", view, as_unknown(view), as_unknown(args));
  if (!args->number) settle_download(args);
}

// ---- The environment ----
HRESULT STDMETHODCALLTYPE create_controller(Object*, HWND parent, IUnknown* done) {
  json entry = {{"call", "CreateCoreWebView2Controller"},
                {"parent_is_window", IsWindow(parent) != 0}};
  if (held_new_window) {
    entry["view"] = "popup";
    popup_window = parent;
  } else {
    parent_window = parent;
  }
  record(entry);
  if (auto refused = refusal("CreateCoreWebView2Controller")) {
    PostMessageW(player, kRefused, static_cast<WPARAM>(*refused),
                 reinterpret_cast<LPARAM>(accept("ControllerCompleted", done)));
    return S_OK;
  }
  if (held_new_window) {
    PostMessageW(player, WM_APP + 1, kPopupController,
                 reinterpret_cast<LPARAM>(accept("ControllerCompleted", done)));
    return S_OK;
  }
  bool abort =
      call_counts["CreateCoreWebView2Controller"] == 1 && has_event("close-while-creating");
  if (abort) PostMessageW(parent, WM_CLOSE, 0, 0);
  PostMessageW(player, WM_APP + 1, abort,
               reinterpret_cast<LPARAM>(accept("ControllerCompleted", done)));
  return S_OK;
}

const Method* controller_vtable() {
  static const Method* vtable = make_vtable(28, {{4, method(put_visible)},
                                                 {6, method(put_bounds)},
                                                 {12, method(move_focus)},
                                                 {19, method(add_AcceleratorKeyPressed)},
                                                 {20, method(remove_AcceleratorKeyPressed)},
                                                 {23, method(parent_moved)},
                                                 {24, method(close_controller)},
                                                 {25, method(get_webview)},
                                                 {27, method(put_background)}});
  return vtable;
}

// ---- Playing the script ----
// The calls whose answers a text refers to with "$RID:<n>" (quoted, as a message's JSON body
// holds it), by where each reference starts.
std::vector<std::pair<size_t, int64_t>> rid_references(const std::string& text) {
  std::vector<std::pair<size_t, int64_t>> found;
  for (size_t at = text.find("\"$RID:"); at != std::string::npos;
       at = text.find("\"$RID:", at + 1)) {
    found.emplace_back(at, std::stoll(text.substr(at + 6)));
  }
  return found;
}

// Whether every answer the value refers to has come.
bool answered(const json& value) {
  if (value.is_string()) {
    for (auto [at, call] : rid_references(value.get<std::string>())) {
      if (!answers.contains(call)) return false;
    }
  }
  if (!value.is_structured()) return true;
  for (const auto& item : value) {
    if (!answered(item)) return false;
  }
  return true;
}

json with_key(json value) {
  if (value.is_string() && value.get<std::string>() == "$KEY") return run_key;
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    auto references = rid_references(text);
    for (auto it = references.rbegin(); it != references.rend(); ++it) {
      const json& answer = answers.at(it->second);
      std::string rid = (answer.is_object() ? answer.at("rid") : answer).dump();
      text.replace(it->first, text.find('"', it->first + 1) + 1 - it->first, rid);
    }
    return text;
  }
  if (value.is_structured()) {
    for (auto& item : value)
      item = with_key(item);
  }
  return value;
}

void destroy(Object* frame) {
  frame->flag = true;
  raise("Frame.Destroyed", frame, as_unknown(frame), static_cast<IUnknown*>(nullptr));
}

void navigate_frame(Object* frame, const std::string& uri, bool commits = true) {
  static const Method* vtable = make_vtable(10, {{3, method(args_text)}});
  Object* args = make_object(vtable, {kNavigationStartingArgs});
  args->text = wide(uri);
  raise("Frame2.NavigationStarting", frame, as_unknown(frame), as_unknown(args));
  if (commits) content_loading("Frame2.ContentLoading", frame, 0);
}

// Offers the host a key pressed in the page, with the modifiers down as the event says.
void press_key(const json& event) {
  static const Method* vtable = make_vtable(9, {{3, method(args_number)},
                                                {4, method(key_virtual)},
                                                {5, method(key_lparam)},
                                                {6, method(key_status)},
                                                {8, method(key_put_handled)}});
  BYTE before[256], pressed[256];
  GetKeyboardState(before);
  std::copy(std::begin(before), std::end(before), std::begin(pressed));
  for (auto [name, key] : {std::pair{"ctrl", VK_CONTROL}, {"shift", VK_SHIFT}, {"alt", VK_MENU}}) {
    pressed[key] = event.value(name, false) ? 0x80 : 0;
  }
  SetKeyboardState(pressed);
  Object* args = make_object(vtable, {kKeyArgs});
  int key = event.at("key").get<int>();
  bool alt = event.value("alt", false), up = event.value("up", false);
  bool repeat = event.value("repeat", false);
  // With Alt, and F10, a system key: KEY_DOWN 0, KEY_UP 1, SYSTEM_KEY_DOWN 2, SYSTEM_KEY_UP 3.
  args->number = (alt || key == VK_F10 ? 2 : 0) + (up ? 1 : 0);
  args->text = std::wstring(1, static_cast<wchar_t>(key));
  // The message's lParam: once, Alt's context bit, the key's previous state and its transition.
  args->second_number = static_cast<int>(1u | (alt ? 1u << 29 : 0) | (repeat || up ? 1u << 30 : 0) |
                                         (up ? 1u << 31 : 0));
  if (repeat) args->json = L"repeat";
  raise("AcceleratorKeyPressed", controller, as_unknown(controller), as_unknown(args));
  SetKeyboardState(before);
  record({{"answer", "key"}, {"handled", args->flag != FALSE}});
}

void play(const json& event) {
  std::string kind = event.value("event", "");
  Object* view = event.value("view", "") == "popup" ? popup : webview;
  record({{"event", event}});
  if (json answer = play_window_event(event, parent_window); !answer.is_null()) {
    record(std::move(answer));
    return;
  }
  if (kind == "key") return press_key(event);
  if (kind == "message" || kind == "frame-message") {
    std::wstring message = wide(with_key(event.at("json")).dump());
    Object* args = message_args(wide(event.value("source", "")), message);
    if (kind == "message") {
      raise("WebMessageReceived", view, as_unknown(view), as_unknown(args));
    } else {
      Object* frame = frames.at(event.at("frame").get<std::string>());
      raise("Frame2.WebMessageReceived", frame, as_unknown(frame), as_unknown(args));
      if (event.value("destroy", false)) destroy(frame);
      if (event.contains("navigate"))
        navigate_frame(frame, event.at("navigate").get<std::string>());
      if (event.value("close", false)) SendMessageW(parent_window, WM_CLOSE, 0, 0);
    }
  } else if (kind == "frame") {
    static const Method* vtable = make_vtable(4, {{3, method(args_item)}});
    Object* frame = make_frame(event.at("name").get<std::string>());
    if (event.value("refuse-navigation-handler", false)) refusing_navigation_handlers.insert(frame);
    frames[event.at("name").get<std::string>()] = frame;
    Object* args = make_object(vtable, {kFrameCreatedArgs});
    args->item = as_unknown(frame);
    if (event.contains("parent")) {
      Object* parent = frames.at(event.at("parent").get<std::string>());
      raise("Frame7.FrameCreated", parent, as_unknown(parent), as_unknown(args));
    } else {
      raise("FrameCreated", webview, as_unknown(webview), as_unknown(args));
    }
  } else if (kind == "frame-destroyed") {
    destroy(frames.at(event.at("frame").get<std::string>()));
  } else if (kind == "frame-navigate") {
    navigate_frame(frames.at(event.at("frame").get<std::string>()),
                   event.at("uri").get<std::string>(), event.value("commits", true));
  } else if (kind == "resource") {
    static const Method* request_vtable = make_vtable(10, {{3, method(args_text)}});
    static const Method* args_vtable =
        make_vtable(8, {{3, method(args_item)}, {5, method(resource_put_response)}});
    Object* request = make_object(request_vtable, {kResourceRequest});
    request->text = wide(event.at("uri").get<std::string>());
    Object* args = make_object(args_vtable, {kResourceArgs});
    args->item = as_unknown(request);
    raise("WebResourceRequested", webview, as_unknown(webview), as_unknown(args));
    json answer = {{"answer", "resource"}, {"uri", event.at("uri")}};
    if (args->item != as_unknown(request)) {
      auto* response = reinterpret_cast<Object*>(args->item);
      answer["status"] = response->number;
      answer["reason"] = utf8(response->text);
      answer["headers"] = utf8(response->json);
      answer["body"] = hex(response->bytes);
    }
    record(answer);
  } else if (kind == "new-window") {
    static const Method* vtable = make_vtable(11, {{3, method(args_text)},
                                                   {4, method(new_window_put)},
                                                   {6, method(new_window_put_handled)},
                                                   {8, method(new_window_by_user)},
                                                   {9, method(new_window_deferral)},
                                                   {10, method(new_window_features)}});
    Object* args = make_object(vtable, {kNewWindowArgs});
    args->text = wide(event.at("uri").get<std::string>());
    args->handler = as_unknown(window_features(event.value("features", json::object())));
    args->second_number = event.value("script", false) ? 0 : 1;
    raise("NewWindowRequested", view, as_unknown(view), as_unknown(args));
    if (held_new_window != args) settle_new_window(args);
  } else if (kind == "download") {
    start_download(view, event);
  } else if (kind == "permission") {
    ask_permission(view, event);
  } else if (kind == "popup-title") {
    popup->json = wide(event.at("title").get<std::string>());
    raise("DocumentTitleChanged", popup, as_unknown(popup), static_cast<IUnknown*>(nullptr));
    wchar_t title[256] = L"";
    GetWindowTextW(popup_window, title, 256);
    record({{"answer", kind}, {"title", utf8(title)}});
  } else if (kind == "popup-close") {
    raise("WindowCloseRequested", popup, as_unknown(popup), static_cast<IUnknown*>(nullptr));
  } else if (kind == "popup-window") {
    RECT outer{}, client{}, work{};
    GetWindowRect(popup_window, &outer);
    GetClientRect(popup_window, &client);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    wchar_t title[256] = L"";
    GetWindowTextW(popup_window, title, 256);
    record({{"answer", kind},
            {"exists", IsWindow(popup_window) != FALSE},
            {"at", {outer.left, outer.top}},
            {"client", {client.right, client.bottom}},
            {"owned", GetWindow(popup_window, GW_OWNER) == parent_window},
            {"title", utf8(title)},
            {"work_area", {work.left, work.top, work.right, work.bottom}}});
  } else if (kind == "navigation-completed") {
    static const Method* vtable = make_vtable(7, {{3, method(args_flag)},
                                                  {4, method(args_number)},
                                                  {5, method(args_id)},
                                                  {6, method(args_second_number)}});
    Object* args = make_object(vtable, {kNavigationCompletedArgs, kNavigationCompletedArgs2});
    args->id = event.value("navigation", uint64_t{0});
    args->flag = event.at("success").get<bool>();
    args->number = event.value("status", 0);
    args->second_number = event.value("http", 0);
    raise("NavigationCompleted", webview, as_unknown(webview), as_unknown(args));
  } else if (kind == "context-menu") {
    static const Method* vtable = make_vtable(11, {{3, method(args_item)}});
    Object* menu = make_menu(event.at("items"));
    Object* args = make_object(vtable, {kContextMenuArgs});
    args->item = as_unknown(menu);
    raise("ContextMenuRequested", webview, as_unknown(webview), as_unknown(args));
    record({{"answer", "context-menu"}, {"items", menu_names(menu)}});
  } else if (kind == "process-failed") {
    static const Method* vtable = make_vtable(4, {{3, method(args_number)}});
    Object* args = make_object(vtable, {kProcessFailedArgs});
    args->number = event.at("kind").get<int>();
    if (args->number == 0) dead_environment = environment;
    raise("ProcessFailed", webview, as_unknown(webview), as_unknown(args));
  } else if (kind == "browser-exited") {
    raise("BrowserProcessExited", dead_environment, as_unknown(dead_environment),
          static_cast<IUnknown*>(nullptr));
  } else if (kind == "navigate") {
    static const Method* vtable =
        make_vtable(10, {{3, method(args_text)}, {8, method(navigation_put_cancel)}});
    Object* args = make_object(vtable, {kNavigationStartingArgs});
    args->text = wide(event.at("uri").get<std::string>());
    raise("NavigationStarting", webview, as_unknown(webview), as_unknown(args));
    record({{"answer", "navigate"},
            {"uri", event.at("uri").get<std::string>()},
            {"cancelled", args->flag != FALSE}});
  } else if (kind == "commit") {
    shown(view) = wide(event.at("uri").get<std::string>());
    content_loading("ContentLoading", view, event.value("navigation", uint64_t{0}));
  } else if (kind == "resize" || kind == "dpi-changed") {
    int width = event.at("width").get<int>(), height = event.at("height").get<int>();
    if (kind == "resize") {
      SetWindowPos(parent_window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    } else {
      RECT suggested{0, 0, width, height};
      auto dpi = static_cast<WORD>(event.at("dpi").get<int>());
      SendMessageW(parent_window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    }
    RECT client{};
    GetClientRect(parent_window, &client);
    record({{"answer", kind}, {"client", {client.left, client.top, client.right, client.bottom}}});
  } else if (kind == "setting-change") {
    std::wstring area = wide(event.at("area").get<std::string>());
    SendMessageW(parent_window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area.c_str()));
  } else if (kind == "show-window" || kind == "move") {
    if (kind == "move") {
      SetWindowPos(parent_window, nullptr, event.at("x").get<int>(), event.at("y").get<int>(), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      ShowWindow(parent_window, event.at("how").get<int>());
    }
    RECT client{};
    GetClientRect(parent_window, &client);
    record({{"answer", kind}, {"client", {client.left, client.top, client.right, client.bottom}}});
  } else if (kind == "minimize" || kind == "window-state") {
    if (kind == "minimize") ShowWindow(parent_window, SW_MINIMIZE);
    record({{"answer", kind}, {"iconic", IsIconic(parent_window) != FALSE}});
  } else if (kind == "close") {
    PostMessageW(parent_window, WM_CLOSE, 0, 0);
  }
}

// A wait-for event whose file is not there yet, a wait-for-call whose calls have not all been
// made, or a message that refers to an answer not yet given.
bool must_wait(const json& event) {
  std::string kind = event.value("event", "");
  if (event.contains("json") && !answered(event.at("json"))) return true;
  if (window_event_waits(event)) return true;
  if (kind == "wait-for-call") {
    return call_counts[event.at("call").get<std::string>()] < event.at("count").get<int>();
  }
  if (kind != "wait-for") return false;
  return !std::filesystem::exists(beside_self(wide(event.at("file").get<std::string>()).c_str()));
}

LRESULT CALLBACK player_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_APP: {  // the environment is ready
      auto* done = reinterpret_cast<IUnknown*>(lparam);
      invoke(done, S_OK, as_unknown(environment));
      done->Release();
      return 0;
    }
    case WM_APP + 1: {  // the controller is ready, or its window closed first (wparam)
      auto* done = reinterpret_cast<IUnknown*>(lparam);
      if (wparam == kPopupController) {
        popup_controller = make_object(controller_vtable(), {kController, kController2});
        controller_parents[popup_controller] = popup_window;
        popup = make_webview();
        popup_controller->item = as_unknown(popup);
        invoke(done, S_OK, as_unknown(popup_controller));
      } else if (wparam) {
        record({{"answer", "controller"}, {"result", "E_ABORT"}});
        invoke(done, E_ABORT, static_cast<IUnknown*>(nullptr));
      } else {
        controller = make_object(controller_vtable(), {kController, kController2});
        controller_parents[controller] = parent_window;
        webview = make_webview();
        controller->item = as_unknown(webview);
        invoke(done, S_OK, as_unknown(controller));
      }
      done->Release();
      return 0;
    }
    case kRefused: {  // a call completes refused with the result wparam
      auto* done = reinterpret_cast<IUnknown*>(lparam);
      record(
          {{"answer", "refused"}, {"result", static_cast<int64_t>(static_cast<HRESULT>(wparam))}});
      invoke(done, static_cast<HRESULT>(wparam), static_cast<IUnknown*>(nullptr));
      done->Release();
      return 0;
    }
    case WM_APP + 2: {  // a script was added to the web view wparam
      auto* done = reinterpret_cast<IUnknown*>(lparam);
      ++reinterpret_cast<Object*>(wparam)->number;
      invoke(done, S_OK, L"script-1");
      done->Release();
      return 0;
    }
    case WM_APP + 3:  // the next event of the script
      if (next_event < script.size() && must_wait(script[next_event])) {
        SetTimer(window, 1, 50, nullptr);
      } else if (next_event < script.size()) {
        play(script[next_event++]);
        PostMessageW(window, WM_APP + 3, 0, 0);
      }
      return 0;
    case WM_TIMER:  // to look again for what is waited for
      KillTimer(window, 1);
      PostMessageW(window, WM_APP + 3, 0, 0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void start_playing() {
  static bool started = false;
  if (started) return;
  started = true;
  PostMessageW(player, WM_APP + 3, 0, 0);
}

void load_script() {
  std::ifstream file(std::filesystem::path(beside_self(L"script.jsonl")));
  std::string line;
  while (std::getline(file, line)) {
    if (line.find_first_not_of(" \r\t") == std::string::npos) continue;
    script.push_back(json::parse(line));
  }
}

// What the program's windows are sent that the scripts look for.
LRESULT CALLBACK watch_windows(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION) {
    if (sent->message == WM_DESTROY) destroyed_windows.insert(sent->hwnd);
    if (sent->message == WM_COMMAND && sent->lParam == 0) {
      record({{"window_message", "WM_COMMAND"},
              {"id", LOWORD(sent->wParam)},
              {"from", HIWORD(sent->wParam) == 1 ? "accelerator" : "menu"}});
    }
    if (sent->message == WM_SYSCOMMAND) {
      record({{"window_message", "WM_SYSCOMMAND"},
              {"command", sent->wParam & 0xFFF0},
              {"key", sent->lParam}});
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Once per process, however many environments the host makes.
void start_engine() {
  SetWindowsHookExW(WH_CALLWNDPROC, watch_windows, nullptr, GetCurrentThreadId());
  record_file = _wfopen(beside_self(L"record.jsonl").c_str(), L"ab");
  load_script();
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = player_proc;
  type.hInstance = self_module;
  type.lpszClassName = L"scripted engine";
  RegisterClassExW(&type);
  player = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           self_module, nullptr);
}

}  // namespace
}  // namespace scripted

using namespace scripted;

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool, int runtime_kind, PCWSTR user_data_folder,
                                                IUnknown* options, IUnknown* done) {
  if (!player) start_engine();
  // What the process declared of itself before the engine came: its taskbar identity, and the
  // DPI awareness it shares with the engine.
  PWSTR model_id = nullptr;
  json app_user_model_id;
  if (SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(&model_id)) && model_id) {
    app_user_model_id = utf8(model_id);
    CoTaskMemFree(model_id);
  }
  record({{"call", "CreateWebViewEnvironmentWithOptionsInternal"},
          {"runtime_kind", runtime_kind},
          {"user_data_folder", utf8(user_data_folder ? user_data_folder : L"")},
          {"options", options != nullptr},
          {"app_user_model_id", app_user_model_id},
          {"dpi_awareness", GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext())}});
  if (auto refused = refusal("CreateWebViewEnvironmentWithOptionsInternal")) {
    PostMessageW(player, kRefused, static_cast<WPARAM>(*refused),
                 reinterpret_cast<LPARAM>(accept("EnvironmentCompleted", done)));
    return S_OK;
  }
  static const Method* vtable = make_vtable(14, {{3, method(create_controller)},
                                                 {4, method(create_response)},
                                                 {12, method(add_BrowserProcessExited)},
                                                 {13, method(remove_BrowserProcessExited)}});
  environment = make_object(vtable, has_event("older-runtime")
                                        ? std::vector<IID>{kEnvironment}
                                        : std::vector<IID>{kEnvironment, kEnvironment5});
  PostMessageW(player, WM_APP, 0, reinterpret_cast<LPARAM>(accept("EnvironmentCompleted", done)));
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self_module = instance;
  return TRUE;
}
