// A scripted stand-in for the web engine's client library, for testing the program's host under
// Wine. It exports the engine's environment factory, answers the host through the engine's COM
// interfaces (slots and IIDs as Microsoft's reference gives them), writes down what the host
// asks into record.jsonl beside itself, and once the host has navigated, plays the events of
// script.jsonl beside itself, one JSON object a line:
//
//   {"event": "message", "source": URI, "json": VALUE}     a web message of the top document
//   {"event": "frame", "name": NAME}                        an iframe is created
//   {"event": "frame", "name": NAME, "parent": NAME}        an iframe inside an iframe
//   {"event": "frame-message", "frame": NAME, "source": URI, "json": VALUE}
//   {"event": "frame-destroyed", "frame": NAME}
//   a frame message with "destroy": true destroys its frame right after sending
//   {"event": "frame-navigate", "frame": NAME, "uri": URI}  an iframe starts loading URI
//   a frame message with "navigate": URI navigates its frame so right after sending
//   a frame with "refuse-navigation-handler": true refuses the host's handler for its
//   navigations, as a runtime that asks the handler for an interface it does not answer
//   {"event": "resource", "uri": URI}                       a request matching a filter
//   {"event": "new-window", "uri": URI}                     window.open or a link to a new window
//   {"event": "process-failed", "kind": N}
//   {"event": "navigate", "uri": URI}                       the top document goes to URI
//   {"event": "resize", "width": W, "height": H}            the window gets this outer size
//   {"event": "dpi-changed", "dpi": D, "width": W, "height": H}  the window moves to a monitor
//                                                           of D dpi; the system suggests W x H
//   {"event": "minimize"}                                   the user minimises the window
//   {"event": "window-state"}                               writes down whether it is minimised
//   {"event": "wait-for", "file": NAME}                     waits, the loop running, until a
//                                                           file NAME is beside this library
//   {"event": "close"}                                      the user closes the window
//   {"event": "older-runtime"}     anywhere: the web view answers as a runtime without
//                                  ICoreWebView2_22 (read when the environment is made)
//
// In a message's JSON, the string "$KEY" stands for the run key found in the host's document
// script, as the page's bridge would send it.

#include <windows.h>
// After windows.h:
#include <eventtoken.h>
#include <objidl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "com_object.hpp"
#include "system/win32/win32_text.hpp"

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

void record(json entry) {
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

// ---- The documented IIDs ----
const IID kEnvironment = iid(L"b96d755e-0319-4e92-a296-23436f46a1fc");
const IID kController = iid(L"4d00c0d1-9434-4eb6-8078-8697a560334f");
const IID kWebView = iid(L"76eceacb-0462-4d94-ac83-423a6793775e");
const IID kWebView4 = iid(L"20d02d59-6df2-42dc-bd06-f98a694b1302");
const IID kWebView22 = iid(L"db75dfc7-a857-4632-a398-6969dde26c0a");
const IID kSettings = iid(L"e562e4f0-d7fa-43ac-8d71-c05150499f00");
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

// ---- The engine's state ----
struct Handlers {
  std::vector<IUnknown*> navigation_starting, process_failed, web_message, new_window, resource,
      frame_created;
};
Handlers handlers;
std::wstring source;  // the top document's address
std::map<std::string, Object*> frames;
Object* environment = nullptr;
Object* webview = nullptr;

HRESULT add_handler(std::vector<IUnknown*>& list, IUnknown* handler, EventRegistrationToken* token,
                    const char* name) {
  record({{"call", name}});
  list.push_back(keep(handler));
  if (token) token->value = static_cast<int64_t>(list.size());
  return S_OK;
}

// ---- Event arguments ----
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

// ---- Frames ----
HRESULT STDMETHODCALLTYPE frame_add_destroyed(Object* self, IUnknown* handler,
                                              EventRegistrationToken* token) {
  self->handler = keep(handler);
  if (token) token->value = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_is_destroyed(Object* self, BOOL* destroyed) {
  *destroyed = self->flag;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_post_json(Object* self, LPCWSTR message) {
  record({{"call", "Frame.PostWebMessageAsJson"},
          {"frame", utf8(self->text)},
          {"json", json::parse(utf8(message), nullptr, false)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_add_message(Object* self, IUnknown* handler,
                                            EventRegistrationToken* token) {
  record({{"call", "Frame.add_WebMessageReceived"}, {"frame", utf8(self->text)}});
  self->item = keep(handler);
  if (token) token->value = 1;
  return S_OK;
}

// The handler each frame was given for its navigations. Slot 11 is the header's reading of the
// reference; the facts the engine was built from do not place it.
std::map<Object*, IUnknown*> navigation_handlers;
std::set<Object*> refusing_navigation_handlers;

HRESULT STDMETHODCALLTYPE frame_add_navigation_starting(Object* self, IUnknown* handler,
                                                        EventRegistrationToken* token) {
  record({{"call", "Frame2.add_NavigationStarting"}, {"frame", utf8(self->text)}});
  if (refusing_navigation_handlers.contains(self)) return E_NOINTERFACE;
  navigation_handlers[self] = keep(handler);
  if (token) token->value = 1;
  return S_OK;
}

// The handler each frame was given for its child frames.
std::map<Object*, IUnknown*> child_handlers;

HRESULT STDMETHODCALLTYPE frame_add_frame_created(Object* self, IUnknown* handler,
                                                  EventRegistrationToken* token) {
  record({{"call", "Frame7.add_FrameCreated"}, {"frame", utf8(self->text)}});
  child_handlers[self] = keep(handler);
  if (token) token->value = 1;
  return S_OK;
}

Object* make_frame(const std::string& name) {
  static const Method* vtable = make_vtable(32, {{3, method(args_text)},
                                                 {8, method(frame_add_destroyed)},
                                                 {10, method(frame_is_destroyed)},
                                                 {11, method(frame_add_navigation_starting)},
                                                 {20, method(frame_post_json)},
                                                 {22, method(frame_add_message)},
                                                 {30, method(frame_add_frame_created)}});
  Object* frame = make_object(vtable, {kFrame, kFrame2, kFrame7});
  frame->text = wide(name);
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
HRESULT STDMETHODCALLTYPE put_context_menus(Object*, BOOL value) {
  return settings_put("Settings.put_AreDefaultContextMenusEnabled", value);
}

// ---- The web view ----
void start_playing();

HRESULT STDMETHODCALLTYPE get_settings(Object*, IUnknown** out) {
  static const Method* vtable = make_vtable(21, {{4, method(put_script_enabled)},
                                                 {6, method(put_web_message_enabled)},
                                                 {12, method(put_dev_tools)},
                                                 {14, method(put_context_menus)}});
  *out = as_unknown(make_object(vtable, {kSettings}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_source(Object*, LPWSTR* out) {
  *out = give(source);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigate(Object*, LPCWSTR uri) {
  record({{"call", "Navigate"}, {"uri", utf8(uri)}});
  source = uri;
  start_playing();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_navigation_starting(Object*, IUnknown* handler,
                                                  EventRegistrationToken* token) {
  return add_handler(handlers.navigation_starting, handler, token, "add_NavigationStarting");
}
HRESULT STDMETHODCALLTYPE add_process_failed(Object*, IUnknown* handler,
                                             EventRegistrationToken* token) {
  return add_handler(handlers.process_failed, handler, token, "add_ProcessFailed");
}
HRESULT STDMETHODCALLTYPE add_script(Object*, LPCWSTR script_text, IUnknown* done) {
  std::string text = utf8(script_text);
  record({{"call", "AddScriptToExecuteOnDocumentCreated"}, {"script", text}});
  // The run key, as the page's bridge holds it: the one 64-digit hex string in quotes.
  for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
    if (at + 65 < text.size() && text[at + 65] == '"' &&
        text.substr(at + 1, 64).find_first_not_of("0123456789abcdef") == std::string::npos) {
      run_key = text.substr(at + 1, 64);
      break;
    }
  }
  keep(done);
  PostMessageW(player, WM_APP + 2, 0, reinterpret_cast<LPARAM>(done));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE reload(Object*) {
  record({{"call", "Reload"}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE post_json(Object*, LPCWSTR message) {
  record({{"call", "PostWebMessageAsJson"}, {"json", json::parse(utf8(message), nullptr, false)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_web_message(Object*, IUnknown* handler,
                                          EventRegistrationToken* token) {
  return add_handler(handlers.web_message, handler, token, "add_WebMessageReceived");
}
HRESULT STDMETHODCALLTYPE add_new_window(Object*, IUnknown* handler,
                                         EventRegistrationToken* token) {
  return add_handler(handlers.new_window, handler, token, "add_NewWindowRequested");
}
HRESULT STDMETHODCALLTYPE add_resource(Object*, IUnknown* handler, EventRegistrationToken* token) {
  return add_handler(handlers.resource, handler, token, "add_WebResourceRequested");
}
HRESULT STDMETHODCALLTYPE add_filter(Object*, LPCWSTR uri, int context) {
  record({{"call", "AddWebResourceRequestedFilter"}, {"uri", utf8(uri)}, {"context", context}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_frame_created(Object*, IUnknown* handler,
                                            EventRegistrationToken* token) {
  return add_handler(handlers.frame_created, handler, token, "add_FrameCreated");
}
HRESULT STDMETHODCALLTYPE add_filter_with_kinds(Object*, LPCWSTR uri, int context, int kinds) {
  record({{"call", "AddWebResourceRequestedFilterWithRequestSourceKinds"},
          {"uri", utf8(uri)},
          {"context", context},
          {"kinds", static_cast<uint32_t>(kinds)}});
  return S_OK;
}

Object* make_webview() {
  static const Method* vtable = make_vtable(125, {{3, method(get_settings)},
                                                  {4, method(get_source)},
                                                  {5, method(navigate)},
                                                  {7, method(add_navigation_starting)},
                                                  {25, method(add_process_failed)},
                                                  {27, method(add_script)},
                                                  {31, method(reload)},
                                                  {32, method(post_json)},
                                                  {34, method(add_web_message)},
                                                  {44, method(add_new_window)},
                                                  {55, method(add_resource)},
                                                  {57, method(add_filter)},
                                                  {73, method(add_frame_created)},
                                                  {123, method(add_filter_with_kinds)}});
  bool older = false;
  for (const auto& event : script)
    older = older || event.value("event", "") == "older-runtime";
  if (older) return make_object(vtable, {kWebView, kWebView4});
  return make_object(vtable, {kWebView, kWebView4, kWebView22});
}

// ---- The controller ----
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
HRESULT STDMETHODCALLTYPE close_controller(Object*) {
  record({{"call", "Controller.Close"}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_webview(Object*, IUnknown** out) {
  *out = as_unknown(webview);
  return S_OK;
}

// ---- The environment ----
HRESULT STDMETHODCALLTYPE create_controller(Object*, HWND parent, IUnknown* done) {
  record({{"call", "CreateCoreWebView2Controller"}, {"parent_is_window", IsWindow(parent) != 0}});
  parent_window = parent;
  keep(done);
  PostMessageW(player, WM_APP + 1, 0, reinterpret_cast<LPARAM>(done));
  return S_OK;
}

// ---- Playing the script ----
json with_key(json value) {
  if (value.is_string() && value.get<std::string>() == "$KEY") return run_key;
  if (value.is_structured()) {
    for (auto& item : value)
      item = with_key(item);
  }
  return value;
}

void destroy(Object* frame) {
  frame->flag = true;
  if (frame->handler) invoke(frame->handler, as_unknown(frame), static_cast<IUnknown*>(nullptr));
}

void navigate_frame(Object* frame, const std::string& uri) {
  static const Method* vtable = make_vtable(10, {{3, method(args_text)}});
  Object* args = make_object(vtable, {kNavigationStartingArgs});
  args->text = wide(uri);
  if (navigation_handlers.contains(frame)) {
    invoke(navigation_handlers[frame], as_unknown(frame), as_unknown(args));
  }
}

void play(const json& event) {
  std::string kind = event.value("event", "");
  record({{"event", event}});
  if (kind == "message" || kind == "frame-message") {
    std::wstring message = wide(with_key(event.at("json")).dump());
    Object* args = message_args(wide(event.value("source", "")), message);
    if (kind == "message") {
      for (auto* handler : handlers.web_message)
        invoke(handler, as_unknown(webview), as_unknown(args));
    } else {
      Object* frame = frames.at(event.at("frame").get<std::string>());
      if (frame->item) invoke(frame->item, as_unknown(frame), as_unknown(args));
      if (event.value("destroy", false)) destroy(frame);
      if (event.contains("navigate"))
        navigate_frame(frame, event.at("navigate").get<std::string>());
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
      if (child_handlers.contains(parent)) {
        invoke(child_handlers[parent], as_unknown(parent), as_unknown(args));
      }
    } else {
      for (auto* handler : handlers.frame_created)
        invoke(handler, as_unknown(webview), as_unknown(args));
    }
  } else if (kind == "frame-destroyed") {
    destroy(frames.at(event.at("frame").get<std::string>()));
  } else if (kind == "frame-navigate") {
    navigate_frame(frames.at(event.at("frame").get<std::string>()),
                   event.at("uri").get<std::string>());
  } else if (kind == "resource") {
    static const Method* request_vtable = make_vtable(10, {{3, method(args_text)}});
    static const Method* args_vtable =
        make_vtable(8, {{3, method(args_item)}, {5, method(resource_put_response)}});
    Object* request = make_object(request_vtable, {kResourceRequest});
    request->text = wide(event.at("uri").get<std::string>());
    Object* args = make_object(args_vtable, {kResourceArgs});
    args->item = as_unknown(request);
    for (auto* handler : handlers.resource)
      invoke(handler, as_unknown(webview), as_unknown(args));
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
    static const Method* vtable =
        make_vtable(11, {{3, method(args_text)}, {6, method(new_window_put_handled)}});
    Object* args = make_object(vtable, {kNewWindowArgs});
    args->text = wide(event.at("uri").get<std::string>());
    for (auto* handler : handlers.new_window)
      invoke(handler, as_unknown(webview), as_unknown(args));
    record({{"answer", "new-window"}, {"handled", args->flag}});
  } else if (kind == "process-failed") {
    static const Method* vtable = make_vtable(4, {{3, method(args_number)}});
    Object* args = make_object(vtable, {kProcessFailedArgs});
    args->number = event.at("kind").get<int>();
    for (auto* handler : handlers.process_failed)
      invoke(handler, as_unknown(webview), as_unknown(args));
  } else if (kind == "navigate") {
    static const Method* vtable = make_vtable(10, {{3, method(args_text)}});
    Object* args = make_object(vtable, {kNavigationStartingArgs});
    args->text = wide(event.at("uri").get<std::string>());
    for (auto* handler : handlers.navigation_starting)
      invoke(handler, as_unknown(webview), as_unknown(args));
    source = args->text;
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
  } else if (kind == "minimize" || kind == "window-state") {
    if (kind == "minimize") ShowWindow(parent_window, SW_MINIMIZE);
    record({{"answer", kind}, {"iconic", IsIconic(parent_window) != FALSE}});
  } else if (kind == "close") {
    PostMessageW(parent_window, WM_CLOSE, 0, 0);
  }
}

// A wait-for event whose file is not there yet.
bool must_wait(const json& event) {
  if (event.value("event", "") != "wait-for") return false;
  return !std::filesystem::exists(beside_self(wide(event.at("file").get<std::string>()).c_str()));
}

LRESULT CALLBACK player_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_APP: {  // the environment is ready
      auto* done = reinterpret_cast<IUnknown*>(lparam);
      invoke(done, S_OK, as_unknown(environment));
      return 0;
    }
    case WM_APP + 1: {  // the controller is ready
      static const Method* vtable = make_vtable(26, {{4, method(put_visible)},
                                                     {6, method(put_bounds)},
                                                     {12, method(move_focus)},
                                                     {24, method(close_controller)},
                                                     {25, method(get_webview)}});
      Object* controller = make_object(vtable, {kController});
      invoke(reinterpret_cast<IUnknown*>(lparam), S_OK, as_unknown(controller));
      return 0;
    }
    case WM_APP + 2:  // a script was added
      invoke(reinterpret_cast<IUnknown*>(lparam), S_OK, L"script-1");
      return 0;
    case WM_APP + 3:  // the next event of the script
      if (next_event < script.size() && must_wait(script[next_event])) {
        SetTimer(window, 1, 50, nullptr);
      } else if (next_event < script.size()) {
        play(script[next_event++]);
        PostMessageW(window, WM_APP + 3, 0, 0);
      }
      return 0;
    case WM_TIMER:  // to look again for a file waited for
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

}  // namespace
}  // namespace scripted

using namespace scripted;

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool, int runtime_kind, PCWSTR user_data_folder,
                                                IUnknown* options, IUnknown* done) {
  record_file = _wfopen(beside_self(L"record.jsonl").c_str(), L"ab");
  load_script();
  record({{"call", "CreateWebViewEnvironmentWithOptionsInternal"},
          {"runtime_kind", runtime_kind},
          {"user_data_folder", utf8(user_data_folder ? user_data_folder : L"")},
          {"options", options != nullptr}});
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = player_proc;
  type.hInstance = self_module;
  type.lpszClassName = L"scripted engine";
  RegisterClassExW(&type);
  player = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           self_module, nullptr);
  static const Method* vtable =
      make_vtable(5, {{3, method(create_controller)}, {4, method(create_response)}});
  environment = make_object(vtable, {kEnvironment});
  webview = make_webview();
  keep(done);
  PostMessageW(player, WM_APP, 0, reinterpret_cast<LPARAM>(done));
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self_module = instance;
  return TRUE;
}
