// The engine's COM declarations against the published reference: each IID as the reference
// writes it, and the vtable slot of every method keel calls or implements; and the handlers
// keel gives the engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "com_callback.hpp"
#include "keel/fatal.hpp"
#include "webview2_com.hpp"

namespace {

// Two kinds of check guard the COM declarations, because the compiler accepts a wrong IID or a
// misplaced method without complaint. The IIDs are settled while building: hex and is turn the
// reference's text into numbers inside static_asserts, so a mismatch stops the build. The vtable
// positions are settled when the tests run, with slot_of reading each position out of a member
// pointer and one table comparing it with the documented number. The remaining tests build
// handlers with make_handler and call Invoke on them directly, with no engine present, to pin down
// what happens on an exception and on release during a call.
constexpr uint32_t hex(std::string_view text) {
  // The longest piece passed in is the first group of an IID, eight digits, which fills these 32
  // bits exactly. A longer piece would lose its leading digits without any error.
  uint32_t value = 0;
  for (char c : text) {
    // Each digit shifts the earlier ones up by four bits: "4e92" goes 4, 78, 1257, 20114, which is
    // 0x4e92. Only 0-9 and a-f give the right value. An uppercase letter sorts above '9' but below
    // 'a', so it yields a wrong number and the comparison fails; the IIDs below must be typed in
    // lowercase.
    value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

// An IID from the reference's text form, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
constexpr bool is(const IID& iid, std::string_view text) {
  // The groups start at 0, 9 and 14 because the hyphens sit at 8 and 13. A text too short for one
  // of these offsets makes substr throw, which is not allowed in a constant expression, so inside
  // a static_assert it is a build error and not a false match.
  if (iid.Data1 != hex(text.substr(0, 8)) || iid.Data2 != hex(text.substr(9, 4)) ||
      iid.Data3 != hex(text.substr(14, 4))) {
    return false;
  }
  // The last two groups, four and twelve digits, together fill the eight bytes of Data4. These are
  // compared byte by byte in the order of the text, whereas the first three fields are whole
  // integers.
  for (size_t i = 0; i < 8; ++i) {
    // The hyphen at 23 splits the bytes two and six. Bytes 0 and 1 are read at 19 and 21; byte 2
    // is read at 24 and byte 7 at 34, the last two digits of the 36. Without the second case, byte
    // 2 would start on the hyphen.
    size_t at = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
    if (iid.Data4[i] != hex(text.substr(at, 2))) return false;
  }
  return true;
}

// The check costs nothing at run time and needs __uuidof to be usable in a constant expression.
// The message is the interface's name, so a failing build says which declaration to look at.
#define KEEL_IID_IS(type, text) static_assert(is(__uuidof(type), text), #type)
// COM finds an interface by its IID alone, so one wrong digit in the header would still compile
// and link, and would show up only as a failed QueryInterface while the program runs.
KEEL_IID_IS(ICoreWebView2Environment, "b96d755e-0319-4e92-a296-23436f46a1fc");
KEEL_IID_IS(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
            "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
KEEL_IID_IS(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            "6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
KEEL_IID_IS(ICoreWebView2Controller, "4d00c0d1-9434-4eb6-8078-8697a560334f");
KEEL_IID_IS(ICoreWebView2, "76eceacb-0462-4d94-ac83-423a6793775e");
KEEL_IID_IS(ICoreWebView2Settings, "e562e4f0-d7fa-43ac-8d71-c05150499f00");
// A numbered interface has an IID of its own, unrelated to that of the interface it extends. An
// object is asked for it through QueryInterface, so the check on ICoreWebView2Settings says
// nothing about this one.
KEEL_IID_IS(ICoreWebView2Settings5, "183e7052-1d03-43a0-ab99-98e043b66b39");
KEEL_IID_IS(ICoreWebView2Controller2, "c979903e-d4ca-4228-92eb-47ee3fa96eab");
KEEL_IID_IS(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            "b99369f3-9b11-47b5-bc6f-8e7895fcea17");
KEEL_IID_IS(ICoreWebView2WebMessageReceivedEventHandler, "57213f19-00e6-49fa-8e07-898ea01ecbd2");
KEEL_IID_IS(ICoreWebView2WebMessageReceivedEventArgs, "0f99a40c-e962-4207-9e92-e3d542eff849");
KEEL_IID_IS(ICoreWebView2_4, "20d02d59-6df2-42dc-bd06-f98a694b1302");
// This IID and the next three are easily swapped: they end in the same digits and differ mainly in
// the first group. Compare them from the front when editing.
KEEL_IID_IS(ICoreWebView2FrameCreatedEventHandler, "38059770-9baa-11eb-a8b3-0242ac130003");
KEEL_IID_IS(ICoreWebView2FrameCreatedEventArgs, "4d6e7b5e-9baa-11eb-a8b3-0242ac130003");
KEEL_IID_IS(ICoreWebView2Frame, "f1131a5e-9ba9-11eb-a8b3-0242ac130003");
KEEL_IID_IS(ICoreWebView2FrameDestroyedEventHandler, "59dd7b4c-9baa-11eb-a8b3-0242ac130003");
KEEL_IID_IS(ICoreWebView2Frame2, "7a6a5834-d185-4dbf-b63f-4a9bc43107d4");
KEEL_IID_IS(ICoreWebView2FrameWebMessageReceivedEventHandler,
            "e371e005-6d1d-4517-934b-a8f1629c62a5");
// The interfaces that only lie between the ones used, such as ICoreWebView2_21 below this one,
// have no IID row. What matters about them is their length, which the slot table checks through
// their last method.
KEEL_IID_IS(ICoreWebView2_22, "db75dfc7-a857-4632-a398-6969dde26c0a");
KEEL_IID_IS(ICoreWebView2Frame5, "99d199c4-7305-11ee-b962-0242ac120002");
KEEL_IID_IS(ICoreWebView2Frame7, "3598cfa2-d85d-5a9f-9228-4dde1f59ec64");
KEEL_IID_IS(ICoreWebView2FrameChildFrameCreatedEventHandler,
            "569e40e7-46b7-563d-83ae-1073155664d7");
KEEL_IID_IS(ICoreWebView2WebResourceRequestedEventHandler, "ab00b74c-15f1-4646-80e8-e76341d25d71");
KEEL_IID_IS(ICoreWebView2WebResourceRequestedEventArgs, "453e667f-12c7-49d4-be6d-ddbe7956f57a");
KEEL_IID_IS(ICoreWebView2WebResourceRequest, "97055cd4-512c-4264-8b5f-e3f446cea6a5");
KEEL_IID_IS(ICoreWebView2WebResourceResponse, "aafcc94f-fa27-48fd-97df-830ef75aaec9");
KEEL_IID_IS(ICoreWebView2NewWindowRequestedEventHandler, "d4c185fe-c81c-4989-97af-2d3fa7ab5651");
KEEL_IID_IS(ICoreWebView2NewWindowRequestedEventArgs, "34acb11c-fc37-4418-9132-f9c21d1eafb9");
KEEL_IID_IS(ICoreWebView2ProcessFailedEventHandler, "79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1");
KEEL_IID_IS(ICoreWebView2ProcessFailedEventArgs, "8155a9a4-1474-4a86-8cae-151b0fa6b8ca");
KEEL_IID_IS(ICoreWebView2NavigationStartingEventHandler, "9adbe429-f36d-432b-9ddc-f8881fbd76e3");
KEEL_IID_IS(ICoreWebView2NavigationStartingEventArgs, "5b495469-e119-438a-9b18-7604f25f2e49");
KEEL_IID_IS(ICoreWebView2FrameNavigationStartingEventHandler,
            "e79908bf-2d5d-4968-83db-263fea2c1da3");
KEEL_IID_IS(ICoreWebView2NavigationCompletedEventHandler, "d33a35bf-1c49-4f98-93ab-006e0533fe1c");
KEEL_IID_IS(ICoreWebView2NavigationCompletedEventArgs, "30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
KEEL_IID_IS(ICoreWebView2NavigationCompletedEventArgs2, "fdf8b738-ee1e-4db2-a329-8d7d7b74d792");
KEEL_IID_IS(ICoreWebView2_11, "0be78e56-c193-4051-b943-23b460c08bdb");
KEEL_IID_IS(ICoreWebView2ContextMenuRequestedEventHandler, "04d3fe1d-ab87-42fb-a898-da241d35b63c");
KEEL_IID_IS(ICoreWebView2ContextMenuRequestedEventArgs, "a1d309ee-c03f-11eb-8529-0242ac130003");
KEEL_IID_IS(ICoreWebView2ContextMenuItemCollection, "f562a2f5-c415-45cf-b909-d4b7c1e276d3");
KEEL_IID_IS(ICoreWebView2ContextMenuItem, "7aed49e3-a93f-497a-811c-749c6b6b6c65");
KEEL_IID_IS(ICoreWebView2AcceleratorKeyPressedEventHandler, "b29c7e28-fa79-41a8-8e44-65811c76dcb2");
KEEL_IID_IS(ICoreWebView2AcceleratorKeyPressedEventArgs, "9f760f8a-fb79-42be-9990-7b56900fa9c7");
KEEL_IID_IS(ICoreWebView2Deferral, "c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
KEEL_IID_IS(ICoreWebView2WindowFeatures, "5eaf559f-b46e-4397-8860-e422f287ff1e");
KEEL_IID_IS(ICoreWebView2DocumentTitleChangedEventHandler, "f5f2b923-953e-4042-9f95-f3a118e1afd4");
KEEL_IID_IS(ICoreWebView2WindowCloseRequestedEventHandler, "5c19e9e0-092f-486b-affa-ca8231913039");
KEEL_IID_IS(ICoreWebView2PermissionRequestedEventHandler, "15e1c6a3-c72a-4df3-91d7-d097fbec6bfd");
KEEL_IID_IS(ICoreWebView2PermissionRequestedEventArgs, "973ae2ef-ff18-4894-8fb2-3c758f046810");
KEEL_IID_IS(ICoreWebView2PermissionRequestedEventArgs3, "e61670bc-3dce-4177-86d2-c629ae3cb6ac");
KEEL_IID_IS(ICoreWebView2DownloadStartingEventHandler, "efedc989-c396-41ca-83f7-07f845a55724");
KEEL_IID_IS(ICoreWebView2DownloadStartingEventArgs, "e99bbe21-43e9-4544-a732-282764eafa60");
KEEL_IID_IS(ICoreWebView2DownloadOperation, "3d6b6cf2-afe1-44c7-a995-c65117714336");
KEEL_IID_IS(ICoreWebView2StateChangedEventHandler, "81336594-7ede-4ba9-bf71-acf0a95b58dd");
KEEL_IID_IS(ICoreWebView2ContentLoadingEventHandler, "364471e7-f2be-4910-bdba-d72077d51c4b");
KEEL_IID_IS(ICoreWebView2ContentLoadingEventArgs, "0c8a1275-9b6b-4901-87ad-70df25bafa6e");
KEEL_IID_IS(ICoreWebView2FrameContentLoadingEventHandler, "0d6156f2-d332-49a7-9e03-7d8f2feeee54");
KEEL_IID_IS(ICoreWebView2Environment5, "319e423d-e0d7-4b8d-9254-ae9475de9b17");
KEEL_IID_IS(ICoreWebView2BrowserProcessExitedEventHandler, "fa504257-a216-4911-a860-fe8825712861");
#undef KEEL_IID_IS

// The vtable slot of a virtual method, from its member pointer as this compiler's ABI (the
// Itanium C++ ABI, which mingw-w64's g++ follows) encodes it: one plus the byte offset.
template <class Method>
size_t slot_of(Method method) {
  // A member pointer here is a pair of pointer-sized words. An ABI with another layout may use a
  // different size, and this stops the build there before the copy below reads past the object or
  // leaves a word unset.
  static_assert(sizeof(Method) == 2 * sizeof(uintptr_t));
  uintptr_t words[2];
  // The language offers no conversion from a member pointer to an integer, so the bytes are copied
  // out. The second word holds the adjustment to the object pointer, which plays no part in the
  // slot.
  std::memcpy(words, &method, sizeof words);
  // With 8-byte pointers, the method in slot 3 lies at byte 24 and is encoded as 25, so (25 - 1) /
  // 8 gives 3. Dividing by the pointer size keeps this right for 32-bit builds too, where the same
  // slot is encoded as 13. The method must be virtual: for any other, the word is a code address
  // and the result means nothing.
  return (words[0] - 1) / sizeof(void*);
}

// One row of the table: a position measured from the declarations beside the one typed in from the
// reference. The second must never be copied from the first, or the row checks nothing.
struct Slot {
  // Used only in the failure message, so it may be shortened or carry a remark, as the "last of"
  // rows do.
  const char* method;
  size_t actual;
  // Counted from zero over the whole vtable, inherited methods included. IUnknown takes slots 0 to
  // 2, so the first method of an interface that derives directly from it is in slot 3.
  size_t documented;
};

// A COM call goes through a position in the vtable, not through a name. If a declaration is
// missing, added or out of order, the code still compiles and the call lands on a different method
// of the engine, with arguments meant for another. A matching IID doesn't reveal this, so a method
// newly called or implemented needs a row here as well.
TEST(WebView2Declarations, MethodsSitInTheirDocumentedSlots) {
  // The order of the rows has no effect, and a repeated row does no harm. Slots that no row names
  // must still be declared in the header: Settings.put_IsScriptEnabled is 4 and
  // put_IsWebMessageEnabled is 6, so something has to occupy 5. Derived interfaces carry on from
  // their base: _21 ends at 122 and the first method checked in _22 is 123. Don't put methods into
  // an order that looks more natural, either; WindowFeatures has get_Height at 7, before get_Width
  // at 8.
  const Slot slots[] = {
      {"Environment.CreateCoreWebView2Controller",
       slot_of(&ICoreWebView2Environment::CreateCoreWebView2Controller), 3},
      {"Environment.CreateWebResourceResponse",
       slot_of(&ICoreWebView2Environment::CreateWebResourceResponse), 4},
      {"EnvironmentCompleted.Invoke",
       slot_of(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke), 3},
      {"ControllerCompleted.Invoke",
       slot_of(&ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke), 3},
      {"Controller.put_IsVisible", slot_of(&ICoreWebView2Controller::put_IsVisible), 4},
      {"Controller.put_Bounds", slot_of(&ICoreWebView2Controller::put_Bounds), 6},
      {"Controller.MoveFocus", slot_of(&ICoreWebView2Controller::MoveFocus), 12},
      {"Controller.add_AcceleratorKeyPressed",
       slot_of(&ICoreWebView2Controller::add_AcceleratorKeyPressed), 19},
      {"Controller.remove_AcceleratorKeyPressed",
       slot_of(&ICoreWebView2Controller::remove_AcceleratorKeyPressed), 20},
      {"Controller.Close", slot_of(&ICoreWebView2Controller::Close), 24},
      {"Controller.NotifyParentWindowPositionChanged",
       slot_of(&ICoreWebView2Controller::NotifyParentWindowPositionChanged), 23},
      {"Controller2.put_DefaultBackgroundColor",
       slot_of(&ICoreWebView2Controller2::put_DefaultBackgroundColor), 27},
      {"KeyArgs.get_PhysicalKeyStatus",
       slot_of(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_PhysicalKeyStatus), 6},
      {"AcceleratorKeyPressed.Invoke",
       slot_of(&ICoreWebView2AcceleratorKeyPressedEventHandler::Invoke), 3},
      {"KeyArgs.get_KeyEventKind",
       slot_of(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind), 3},
      {"KeyArgs.get_VirtualKey",
       slot_of(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey), 4},
      {"KeyArgs.get_KeyEventLParam",
       slot_of(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventLParam), 5},
      {"KeyArgs.put_Handled", slot_of(&ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled),
       8},
      {"Controller.get_CoreWebView2", slot_of(&ICoreWebView2Controller::get_CoreWebView2), 25},
      {"get_Settings", slot_of(&ICoreWebView2::get_Settings), 3},
      {"Navigate", slot_of(&ICoreWebView2::Navigate), 5},
      {"add_NavigationCompleted", slot_of(&ICoreWebView2::add_NavigationCompleted), 15},
      {"remove_NavigationCompleted", slot_of(&ICoreWebView2::remove_NavigationCompleted), 16},
      {"OpenDevToolsWindow", slot_of(&ICoreWebView2::OpenDevToolsWindow), 51},
      {"_11.add_ContextMenuRequested", slot_of(&ICoreWebView2_11::add_ContextMenuRequested), 100},
      {"_11.remove_ContextMenuRequested", slot_of(&ICoreWebView2_11::remove_ContextMenuRequested),
       101},
      {"Settings.put_IsBuiltInErrorPageEnabled",
       slot_of(&ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled), 20},
      {"NavigationCompletedArgs.get_IsSuccess",
       slot_of(&ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess), 3},
      {"NavigationCompletedArgs.get_WebErrorStatus",
       slot_of(&ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus), 4},
      {"NavigationCompletedArgs2.get_HttpStatusCode",
       slot_of(&ICoreWebView2NavigationCompletedEventArgs2::get_HttpStatusCode), 6},
      {"ContextMenuArgs.get_MenuItems",
       slot_of(&ICoreWebView2ContextMenuRequestedEventArgs::get_MenuItems), 3},
      {"ContextMenuItems.get_Count", slot_of(&ICoreWebView2ContextMenuItemCollection::get_Count),
       3},
      {"ContextMenuItems.GetValueAtIndex",
       slot_of(&ICoreWebView2ContextMenuItemCollection::GetValueAtIndex), 4},
      {"ContextMenuItems.RemoveValueAtIndex",
       slot_of(&ICoreWebView2ContextMenuItemCollection::RemoveValueAtIndex), 5},
      {"ContextMenuItem.get_Name", slot_of(&ICoreWebView2ContextMenuItem::get_Name), 3},
      {"ContextMenuItem.get_Kind", slot_of(&ICoreWebView2ContextMenuItem::get_Kind), 8},
      {"ContextMenuItem.get_Children", slot_of(&ICoreWebView2ContextMenuItem::get_Children), 13},
      {"add_NavigationStarting", slot_of(&ICoreWebView2::add_NavigationStarting), 7},
      {"add_ProcessFailed", slot_of(&ICoreWebView2::add_ProcessFailed), 25},
      {"remove_ProcessFailed", slot_of(&ICoreWebView2::remove_ProcessFailed), 26},
      {"AddScriptToExecuteOnDocumentCreated",
       slot_of(&ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 27},
      {"Reload", slot_of(&ICoreWebView2::Reload), 31},
      {"PostWebMessageAsJson", slot_of(&ICoreWebView2::PostWebMessageAsJson), 32},
      {"add_WebMessageReceived", slot_of(&ICoreWebView2::add_WebMessageReceived), 34},
      {"remove_WebMessageReceived", slot_of(&ICoreWebView2::remove_WebMessageReceived), 35},
      {"add_NewWindowRequested", slot_of(&ICoreWebView2::add_NewWindowRequested), 44},
      {"remove_NewWindowRequested", slot_of(&ICoreWebView2::remove_NewWindowRequested), 45},
      {"add_WebResourceRequested", slot_of(&ICoreWebView2::add_WebResourceRequested), 55},
      {"remove_WebResourceRequested", slot_of(&ICoreWebView2::remove_WebResourceRequested), 56},
      {"AddWebResourceRequestedFilter", slot_of(&ICoreWebView2::AddWebResourceRequestedFilter), 57},
      {"RemoveWebResourceRequestedFilter",
       slot_of(&ICoreWebView2::RemoveWebResourceRequestedFilter), 58},
      {"remove_WindowCloseRequested (last of ICoreWebView2)",
       slot_of(&ICoreWebView2::remove_WindowCloseRequested), 60},
      {"_4.add_FrameCreated", slot_of(&ICoreWebView2_4::add_FrameCreated), 73},
      {"_4.remove_FrameCreated", slot_of(&ICoreWebView2_4::remove_FrameCreated), 74},
      {"_22.AddWebResourceRequestedFilterWithRequestSourceKinds",
       slot_of(&ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds), 123},
      {"_22.RemoveWebResourceRequestedFilterWithRequestSourceKinds",
       slot_of(&ICoreWebView2_22::RemoveWebResourceRequestedFilterWithRequestSourceKinds), 124},
      {"Settings.put_IsScriptEnabled", slot_of(&ICoreWebView2Settings::put_IsScriptEnabled), 4},
      {"Settings.put_IsWebMessageEnabled", slot_of(&ICoreWebView2Settings::put_IsWebMessageEnabled),
       6},
      {"Settings.put_AreDevToolsEnabled", slot_of(&ICoreWebView2Settings::put_AreDevToolsEnabled),
       12},
      {"Settings.put_AreDefaultContextMenusEnabled",
       slot_of(&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled), 14},
      {"Settings.put_IsZoomControlEnabled",
       slot_of(&ICoreWebView2Settings::put_IsZoomControlEnabled), 18},
      {"Settings5.put_IsPinchZoomEnabled", slot_of(&ICoreWebView2Settings5::put_IsPinchZoomEnabled),
       30},
      {"AddScriptCompleted.Invoke",
       slot_of(&ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke), 3},
      {"WebMessageReceived.Invoke", slot_of(&ICoreWebView2WebMessageReceivedEventHandler::Invoke),
       3},
      {"WebMessageArgs.get_Source", slot_of(&ICoreWebView2WebMessageReceivedEventArgs::get_Source),
       3},
      {"WebMessageArgs.get_WebMessageAsJson",
       slot_of(&ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson), 4},
      {"FrameCreated.Invoke", slot_of(&ICoreWebView2FrameCreatedEventHandler::Invoke), 3},
      {"FrameCreatedArgs.get_Frame", slot_of(&ICoreWebView2FrameCreatedEventArgs::get_Frame), 3},
      {"Frame.get_Name", slot_of(&ICoreWebView2Frame::get_Name), 3},
      {"Frame.add_Destroyed", slot_of(&ICoreWebView2Frame::add_Destroyed), 8},
      {"Frame.remove_Destroyed", slot_of(&ICoreWebView2Frame::remove_Destroyed), 9},
      {"Frame.IsDestroyed", slot_of(&ICoreWebView2Frame::IsDestroyed), 10},
      {"FrameDestroyed.Invoke", slot_of(&ICoreWebView2FrameDestroyedEventHandler::Invoke), 3},
      {"Frame2.add_NavigationStarting", slot_of(&ICoreWebView2Frame2::add_NavigationStarting), 11},
      {"Frame2.remove_NavigationStarting", slot_of(&ICoreWebView2Frame2::remove_NavigationStarting),
       12},
      {"FrameNavigationStarting.Invoke",
       slot_of(&ICoreWebView2FrameNavigationStartingEventHandler::Invoke), 3},
      {"Frame2.PostWebMessageAsJson", slot_of(&ICoreWebView2Frame2::PostWebMessageAsJson), 20},
      {"Frame2.add_WebMessageReceived", slot_of(&ICoreWebView2Frame2::add_WebMessageReceived), 22},
      // The last slot of each base: a base declared short moves everything after it.
      {"Frame2.remove_WebMessageReceived (last of Frame2)",
       slot_of(&ICoreWebView2Frame2::remove_WebMessageReceived), 23},
      {"Frame6.remove_ScreenCaptureStarting (last of Frame6)",
       slot_of(&ICoreWebView2Frame6::remove_ScreenCaptureStarting), 29},
      {"_3.ClearVirtualHostNameToFolderMapping (last of _3)",
       slot_of(&ICoreWebView2_3::ClearVirtualHostNameToFolderMapping), 72},
      {"_21.ExecuteScriptWithResult (last of _21)",
       slot_of(&ICoreWebView2_21::ExecuteScriptWithResult), 122},
      {"Frame5.get_FrameId", slot_of(&ICoreWebView2Frame5::get_FrameId), 27},
      {"Frame7.add_FrameCreated", slot_of(&ICoreWebView2Frame7::add_FrameCreated), 30},
      {"Frame7.remove_FrameCreated", slot_of(&ICoreWebView2Frame7::remove_FrameCreated), 31},
      {"ChildFrameCreated.Invoke",
       slot_of(&ICoreWebView2FrameChildFrameCreatedEventHandler::Invoke), 3},
      {"FrameWebMessageReceived.Invoke",
       slot_of(&ICoreWebView2FrameWebMessageReceivedEventHandler::Invoke), 3},
      {"WebResourceRequested.Invoke",
       slot_of(&ICoreWebView2WebResourceRequestedEventHandler::Invoke), 3},
      {"ResourceArgs.get_Request",
       slot_of(&ICoreWebView2WebResourceRequestedEventArgs::get_Request), 3},
      {"ResourceArgs.put_Response",
       slot_of(&ICoreWebView2WebResourceRequestedEventArgs::put_Response), 5},
      {"Request.get_Uri", slot_of(&ICoreWebView2WebResourceRequest::get_Uri), 3},
      {"NewWindow.Invoke", slot_of(&ICoreWebView2NewWindowRequestedEventHandler::Invoke), 3},
      {"NewWindowArgs.get_Uri", slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_Uri), 3},
      {"NewWindowArgs.put_Handled", slot_of(&ICoreWebView2NewWindowRequestedEventArgs::put_Handled),
       6},
      {"NewWindowArgs.put_NewWindow",
       slot_of(&ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow), 4},
      {"NewWindowArgs.get_IsUserInitiated",
       slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated), 8},
      {"NewWindowArgs.GetDeferral", slot_of(&ICoreWebView2NewWindowRequestedEventArgs::GetDeferral),
       9},
      {"NewWindowArgs.get_WindowFeatures",
       slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures), 10},
      {"Deferral.Complete", slot_of(&ICoreWebView2Deferral::Complete), 3},
      {"WindowFeatures.get_HasPosition", slot_of(&ICoreWebView2WindowFeatures::get_HasPosition), 3},
      {"WindowFeatures.get_HasSize", slot_of(&ICoreWebView2WindowFeatures::get_HasSize), 4},
      {"WindowFeatures.get_Left", slot_of(&ICoreWebView2WindowFeatures::get_Left), 5},
      {"WindowFeatures.get_Top", slot_of(&ICoreWebView2WindowFeatures::get_Top), 6},
      {"WindowFeatures.get_Height", slot_of(&ICoreWebView2WindowFeatures::get_Height), 7},
      {"WindowFeatures.get_Width", slot_of(&ICoreWebView2WindowFeatures::get_Width), 8},
      {"add_DocumentTitleChanged", slot_of(&ICoreWebView2::add_DocumentTitleChanged), 46},
      {"remove_DocumentTitleChanged", slot_of(&ICoreWebView2::remove_DocumentTitleChanged), 47},
      {"get_DocumentTitle", slot_of(&ICoreWebView2::get_DocumentTitle), 48},
      {"add_WindowCloseRequested", slot_of(&ICoreWebView2::add_WindowCloseRequested), 59},
      {"remove_WindowCloseRequested", slot_of(&ICoreWebView2::remove_WindowCloseRequested), 60},
      {"DocumentTitleChanged.Invoke",
       slot_of(&ICoreWebView2DocumentTitleChangedEventHandler::Invoke), 3},
      {"WindowCloseRequested.Invoke",
       slot_of(&ICoreWebView2WindowCloseRequestedEventHandler::Invoke), 3},
      {"add_PermissionRequested", slot_of(&ICoreWebView2::add_PermissionRequested), 23},
      {"remove_PermissionRequested", slot_of(&ICoreWebView2::remove_PermissionRequested), 24},
      {"PermissionRequested.Invoke", slot_of(&ICoreWebView2PermissionRequestedEventHandler::Invoke),
       3},
      {"PermissionArgs.get_Uri", slot_of(&ICoreWebView2PermissionRequestedEventArgs::get_Uri), 3},
      {"PermissionArgs.get_PermissionKind",
       slot_of(&ICoreWebView2PermissionRequestedEventArgs::get_PermissionKind), 4},
      {"PermissionArgs.put_State", slot_of(&ICoreWebView2PermissionRequestedEventArgs::put_State),
       7},
      {"PermissionArgs.GetDeferral",
       slot_of(&ICoreWebView2PermissionRequestedEventArgs::GetDeferral), 8},
      {"PermissionArgs3.put_SavesInProfile",
       slot_of(&ICoreWebView2PermissionRequestedEventArgs3::put_SavesInProfile), 12},
      {"WebView4.add_DownloadStarting", slot_of(&ICoreWebView2_4::add_DownloadStarting), 75},
      {"WebView4.remove_DownloadStarting", slot_of(&ICoreWebView2_4::remove_DownloadStarting), 76},
      {"DownloadStarting.Invoke", slot_of(&ICoreWebView2DownloadStartingEventHandler::Invoke), 3},
      {"DownloadArgs.get_DownloadOperation",
       slot_of(&ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation), 3},
      {"DownloadArgs.put_Cancel", slot_of(&ICoreWebView2DownloadStartingEventArgs::put_Cancel), 5},
      {"DownloadArgs.get_ResultFilePath",
       slot_of(&ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath), 6},
      {"DownloadArgs.put_ResultFilePath",
       slot_of(&ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath), 7},
      {"DownloadArgs.put_Handled", slot_of(&ICoreWebView2DownloadStartingEventArgs::put_Handled),
       9},
      {"DownloadArgs.GetDeferral", slot_of(&ICoreWebView2DownloadStartingEventArgs::GetDeferral),
       10},
      {"Download.add_StateChanged", slot_of(&ICoreWebView2DownloadOperation::add_StateChanged), 7},
      {"Download.remove_StateChanged",
       slot_of(&ICoreWebView2DownloadOperation::remove_StateChanged), 8},
      {"Download.get_TotalBytesToReceive",
       slot_of(&ICoreWebView2DownloadOperation::get_TotalBytesToReceive), 12},
      {"Download.get_BytesReceived", slot_of(&ICoreWebView2DownloadOperation::get_BytesReceived),
       13},
      {"Download.get_State", slot_of(&ICoreWebView2DownloadOperation::get_State), 16},
      {"Download.get_InterruptReason",
       slot_of(&ICoreWebView2DownloadOperation::get_InterruptReason), 17},
      {"StateChanged.Invoke", slot_of(&ICoreWebView2StateChangedEventHandler::Invoke), 3},
      {"ProcessFailed.Invoke", slot_of(&ICoreWebView2ProcessFailedEventHandler::Invoke), 3},
      {"ProcessFailedArgs.get_ProcessFailedKind",
       slot_of(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind), 3},
      {"NavigationStarting.Invoke", slot_of(&ICoreWebView2NavigationStartingEventHandler::Invoke),
       3},
      {"NavigationStartingArgs.get_Uri",
       slot_of(&ICoreWebView2NavigationStartingEventArgs::get_Uri), 3},
      {"NavigationStartingArgs.put_Cancel",
       slot_of(&ICoreWebView2NavigationStartingEventArgs::put_Cancel), 8},
      {"WebView.add_ContentLoading", slot_of(&ICoreWebView2::add_ContentLoading), 9},
      {"WebView.remove_ContentLoading", slot_of(&ICoreWebView2::remove_ContentLoading), 10},
      {"ContentLoading.Invoke", slot_of(&ICoreWebView2ContentLoadingEventHandler::Invoke), 3},
      {"ContentLoadingArgs.get_IsErrorPage",
       slot_of(&ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage), 3},
      {"ContentLoadingArgs.get_NavigationId",
       slot_of(&ICoreWebView2ContentLoadingEventArgs::get_NavigationId), 4},
      {"NavigationCompletedArgs.get_NavigationId",
       slot_of(&ICoreWebView2NavigationCompletedEventArgs::get_NavigationId), 5},
      {"Frame2.add_ContentLoading", slot_of(&ICoreWebView2Frame2::add_ContentLoading), 13},
      {"Frame2.remove_ContentLoading", slot_of(&ICoreWebView2Frame2::remove_ContentLoading), 14},
      {"FrameContentLoading.Invoke", slot_of(&ICoreWebView2FrameContentLoadingEventHandler::Invoke),
       3},
      {"Environment5.add_BrowserProcessExited",
       slot_of(&ICoreWebView2Environment5::add_BrowserProcessExited), 12},
      {"Environment5.remove_BrowserProcessExited",
       slot_of(&ICoreWebView2Environment5::remove_BrowserProcessExited), 13},
      {"BrowserProcessExited.Invoke",
       slot_of(&ICoreWebView2BrowserProcessExitedEventHandler::Invoke), 3},
  };
  for (const auto& slot : slots) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the rows that are off.
    // When many rows of one interface and its successors are off by the same amount, look for a
    // declaration missing or added before the first of them.
    EXPECT_EQ(slot.actual, slot.documented) << slot.method;
  }
}

// An exception must not unwind into the engine, which is not C++: it ends the program with the
// standard report instead.
TEST(EngineHandlers, AFailureInsideAHandlerEndsTheProgramWithAReport) {
  // The lambda has to state its HRESULT return type: its body only throws, so the deduced type
  // would be void. Both arguments are passed as null below, which works because the body never
  // looks at them.
  auto failing = keel::win32::make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) -> HRESULT {
        // The text given here must come out after the colon in the report, which shows that the
        // exception's own message is carried through and not replaced by a general one.
        throw std::runtime_error("no such document");
      });
  // EXPECT_EXIT makes the call in a child process, so ending the program there leaves this test
  // run going. Both conditions have to hold: the exit status, and the pattern found in what the
  // child wrote to stderr. If Invoke returned normally, or let the exception out, the check would
  // fail.
  EXPECT_EXIT(failing->Invoke(nullptr, nullptr), testing::ExitedWithCode(keel::kFatalExitStatus),
              "an engine event handler failed: no such document");
  // An int is not derived from std::exception and has no message to ask for, so this takes the
  // path of a handler that catches whatever else is thrown.
  auto unknown = keel::win32::make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) -> HRESULT { throw 7; });
  // The wording differs from the first case, with no colon after "failed", so a report from the
  // std::exception path could not satisfy this pattern by accident.
  EXPECT_EXIT(unknown->Invoke(nullptr, nullptr), testing::ExitedWithCode(keel::kFatalExitStatus),
              "an engine event handler failed with an unknown exception");
}

// A handler the engine lets go of while it runs (a frame's handler removed as the frame goes)
// stays until it has returned, and goes then.
TEST(EngineHandlers, AHandlerOutlivesItsOwnRemoval) {
  // Reports the destruction of the handler's callable: the lambda owns a Watch through its
  // capture, so the flag turns false when the last copy of that capture is gone.
  struct Watch {
    explicit Watch(bool* alive) : alive(alive) {}
    // The flag is written through a plain pointer, so the bool must outlive the handler. Here it
    // is a local of the test, declared before the handler.
    ~Watch() { *alive = false; }
    bool* alive;
  };
  // The starting values are the opposites of what the test expects at the end, so a handler that
  // never ran, or was never destroyed, fails the checks.
  bool alive = true, alive_at_the_end = false;
  // Declared ahead of the lambda, which captures it by reference, and filled in only once the
  // handler exists. The lambda sees the final value because it reads the variable when it runs.
  ICoreWebView2ProcessFailedEventHandler* raw = nullptr;
  // The body never uses watch; it is captured for its lifetime alone. It is held by shared_ptr
  // because the lambda may be copied or moved on its way into the handler: a Watch held by value
  // would set the flag to false as soon as the first temporary was destroyed, long before the
  // handler itself went.
  auto handler = keel::win32::make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [&raw, &alive, &alive_at_the_end, watch = std::make_shared<Watch>(&alive)](
          ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) {
        // Plays the engine's part by giving up the handler's reference in the middle of the call.
        // Unless Invoke holds a reference of its own, the count reaches zero here and the lambda
        // is destroyed while its body is still running.
        raw->Release();
        // Sampled after the release and before returning, the only moment that tells a handler
        // kept alive from one already destroyed. The value goes to a local of the test, where it
        // can still be read once the handler is gone.
        alive_at_the_end = alive;
        return S_OK;
      });
  // Detach hands over the reference without releasing it, leaving the smart pointer empty. The
  // Release inside the lambda is then the only one for that reference; otherwise the smart pointer
  // would release it a second time at the end of the test. This has to come before Invoke, since
  // the lambda calls through raw.
  raw = handler.Detach();
  // The count should go from 1 to 2 as Invoke takes its own reference, back to 1 at the lambda's
  // Release, and to 0 as Invoke finishes. After this line raw points to a destroyed object and
  // must not be used again.
  EXPECT_EQ(raw->Invoke(nullptr, nullptr), S_OK);
  // Together these two pin the moment of destruction from both sides. The first fails if the
  // handler went too early, during its own call; the second fails if the extra reference was never
  // given back and the handler leaked.
  EXPECT_TRUE(alive_at_the_end);
  EXPECT_FALSE(alive);
}

}  // namespace
