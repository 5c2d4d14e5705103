; The per-user Windows installer: corvane.exe under the user's own programs folder, a Start-menu
; shortcut and an uninstaller registered for the user alone. It never asks for elevation.
; Installed over an earlier version, it goes where that one is and keeps its one uninstall entry.
; The uninstaller keeps the user's data (%LOCALAPPDATA%\<identifier>: the web engine's profile,
; with the sites' data and permission answers) unless asked: the checkbox on its components page,
; or /REMOVEDATA beside /S.
; The build passes PRODUCT_NAME, VERSION, PUBLISHER, COPYRIGHT, IDENTIFIER, PROGRAM, ICON and
; OUTPUT.

; A 64-bit installer for a 64-bit program.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define ENGINE_CLIENT "Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define ENGINE_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "Win\COM.nsh"
!include "Win\Propkey.nsh"

Name "${PRODUCT_NAME}"
OutFile "${OUTPUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
; An upgrade replaces the installed copy wherever the user put it, rather than adding a second.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

; The program needs the WebView2 runtime, installed for the machine or for this user. The
; installer cannot fetch it; it says where to get it.
Function CheckEngine
  SetRegView 32
  ReadRegStr $0 HKLM "${ENGINE_CLIENT}" "pv"
  StrCmp $0 "" 0 +2
    ReadRegStr $0 HKCU "${ENGINE_CLIENT}" "pv"
  SetRegView lastused
  StrCmp $0 "" missing
  StrCmp $0 "0.0.0.0" missing
  Return
  missing:
    DetailPrint "The WebView2 Runtime is not installed; download it from ${ENGINE_DOWNLOAD}"
    MessageBox MB_OK|MB_ICONINFORMATION "${PRODUCT_NAME} needs the WebView2 Runtime, which is not installed.$\r$\n$\r$\nDownload it from ${ENGINE_DOWNLOAD}" /SD IDOK
FunctionEnd

; The shortcut carries the identifier the program gives its process (its AppUserModelID), so
; that the taskbar groups the program's windows under it, pins it and shows its notifications as
; the program's. Refused, Windows goes by the program's path, as the shortcut names it.
Function IdentifyShortcut
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
    ${If} $1 P<> 0
    ${AndIf} $2 P<> 0
      ${IPersistFile::Load} $1 '("$SMPROGRAMS\${PRODUCT_NAME}.lnk",${STGM_READWRITE}).r3'
      ${If} $3 = 0
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r4'
        System::Call '*(&w260 "${IDENTIFIER}")p.r5'
        System::Call '*${SYSSTRUCT_PROPVARIANT}(${VT_LPWSTR},,$5)p.r6'
        ${IPropertyStore::SetValue} $2 '($4,$6).r3'
        ${If} $3 = 0
          ${IPropertyStore::Commit} $2 ""
          ${IPersistFile::Save} $1 '("$SMPROGRAMS\${PRODUCT_NAME}.lnk",1)'
        ${EndIf}
        System::Free $4
        System::Free $5
        System::Free $6
      ${EndIf}
    ${EndIf}
    !insertmacro ComHlpr_SafeRelease $2
    !insertmacro ComHlpr_SafeRelease $1
    ${IUnknown::Release} $0 ""
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=corvane.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\corvane.exe" "" "$INSTDIR\corvane.exe" 0
  Call IdentifyShortcut

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  Call CheckEngine
SectionEnd

Section "un.${PRODUCT_NAME}"
  SectionIn RO
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
  Delete "$INSTDIR\corvane.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Off unless asked: sign-ins, site data and permission answers survive a reinstall.
Section /o "un.Your sign-ins and site data" UN_DATA
  RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
SectionEnd

; After the sections, whose index it needs.
Function un.onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  IfErrors keep_data
    !insertmacro SelectSection ${UN_DATA}
  keep_data:
FunctionEnd
