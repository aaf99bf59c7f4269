; Setup of Glimmerline Screen Saver for 64-bit Windows. installer/CMakeLists.txt
; runs makensis with these defines:
;   VERSION       the project's version, as the release's file names carry it
;   VERSION_QUAD  the same in four numbers, for the setup's version resource
;   MODULE        the 64-bit glimmerline.scr to install
;   ICON          the module's icon
;   OUTFILE       the setup program to write
;   SETTINGS_KEY  the key under which each account keeps its settings, as the
;                 program has it (settings/SettingsKey.h)
;   LICENSE       the licence, installed as LICENSE.txt beside the uninstaller
;   SIGN          optional: a command that signs the file it is given, in place;
;                 the uninstaller is signed with it as it is written
;   PLUGINS       optional: a folder of the NSIS plugins to pack instead of
;                 makensis's own (copies that `make dist` has signed)
;   PROJECT_URL   optional: the project's address, for the uninstall entry

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!ifdef PLUGINS
  ; A plugin found here takes the place of makensis's own of the same name.
  !addplugindir /amd64-unicode "${PLUGINS}"
!endif
; No file times stored: the same input makes the same setup, byte for byte.
SetDateSave off
ManifestDPIAware true
RequestExecutionLevel admin

!define PRODUCT "Glimmerline Screen Saver"
!define PUBLISHER "Brindlewood Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerline"
!define DESKTOP_KEY "Control Panel\Desktop"
; The entry's count of the folders the setup made (MakeInstallFolder).
!define FOLDERS_MADE "GlimmerlineFoldersMade"
; A 64-bit setup sees the real System32: Windows redirects file-system and
; registry access only for 32-bit programs. The screen-saver list is read
; from there, and the module stays there when the download is cleaned up.
!define SCR "$SYSDIR\glimmerline.scr"

Name "${PRODUCT}"
Caption "${PRODUCT} Setup"
UninstallCaption "${PRODUCT} Uninstall"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brindlewood\Glimmerline"
; An upgrade puts its uninstaller where the installed version keeps its own.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} into the Windows system folder, where the screen-saver settings list it.$\r$\n$\r$\nClick Install to continue."
!define MUI_WELCOMEPAGE_TITLE_3LINES
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
; Only an interactive setup shows this page: a silent one (/S) installs and
; leaves the user's choice of screen saver as it was.
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Make Glimmerline the screen saver and open the screen-saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeCurrentSaver
!insertmacro MUI_PAGE_FINISH

; What the uninstall does for the accounts of the computer, before anything
; is removed.
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "Setup will remove ${PRODUCT} from this computer.$\r$\n$\r$\nEvery account that is signed in now and has Glimmerline as its screen saver is left with none. Accounts that are not signed in keep Glimmerline as their choice, and no screen saver starts for them until they choose another.$\r$\n$\r$\nEach account keeps its Glimmerline settings under ${SETTINGS_KEY}, so that a later install carries on where it stopped.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_UNPAGE_WELCOME
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!ifdef SIGN
  ; The uninstaller is signed here, before it is packed: the setup writes it
  ; out as it is, signature included.
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

; The upgrade code of the Windows Installer packages (installer/glimmerline.wxs).
!define MSI_UPGRADE_CODE "{5B3E0D2C-8F41-4C8E-9B7A-6A1D2E4F7C10}"

; The package and the setup never both own the module: where the package has
; installed it, the package's own upgrades and removal keep their hold on it,
; so the setup changes nothing, says what to do, and ends with exit code 4.
Function .onInit
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r0) i .r1'
  ${If} $1 = 0
    SetErrorLevel 4
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is installed from its Windows Installer package (MSI), so this setup installs nothing. Install the package of version ${VERSION} (glimmerline-${VERSION}-x64.msi) instead, or uninstall ${PRODUCT} first (Settings > Apps, or msiexec /x $0 /qn) and run this setup again." /SD IDOK
    Quit
  ${EndIf}
FunctionEnd

Section "Install"
  Call PlaceModule
  Call MakeInstallFolder
  SetOutPath "$INSTDIR"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; One entry, written the same way by every version: an upgrade overwrites it.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SCR},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; With _?= the uninstaller runs where it is, instead of handing its work to
  ; a copy of itself and returning at once: whoever runs these commands (the
  ; installed programs' list, winget, Chocolatey, a script) waits for the
  ; whole removal and gets its exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${FOLDERS_MADE}" $R9
  !ifdef PROJECT_URL
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${PROJECT_URL}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${PROJECT_URL}"
  !else
    ; An upgrade over a build that had them.
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "URLInfoAbout"
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "HelpLink"
  !endif
  ; In KB, as Add/Remove Programs shows it: the module and the install folder.
  ${GetSize} "$SYSDIR" "/M=glimmerline.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Makes the install folder and leaves in $R9 how many folders, from the
; install folder up, the setups of Glimmerline have made for it: the
; uninstaller removes those when they are empty, and never a folder that was
; there before (C:\Tools of /D=C:\Tools\Glimmerline, say). An upgrade into
; the same folder keeps the count the first install wrote.
Function MakeInstallFolder
  StrCpy $R9 0
  StrCpy $0 "$INSTDIR"
  ${DoUntil} ${FileExists} "$0\*.*"
    IntOp $R9 $R9 + 1
    ${GetParent} "$0" $0
    ${If} $0 == ""
      ${Break}
    ${EndIf}
  ${Loop}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R9 = 0
  ${AndIf} $0 == "$INSTDIR"
    ClearErrors
    ReadRegDWORD $R9 HKLM "${UNINSTALL_KEY}" "${FOLDERS_MADE}"
    ${If} ${Errors}
      StrCpy $R9 0
    ${EndIf}
  ${EndIf}
  CreateDirectory "$INSTDIR"
FunctionEnd

; Moves the installed module aside to a name that does not end in .scr, which
; keeps it out of the screen-saver list, and that no install ever writes: a
; module held by a running saver, its preview or its settings can be renamed,
; but not written or deleted, and Windows deletes a file that is still held
; at its next start by name. Leaves the new name in $R0, or "" when there was
; no module or it could not be moved.
!macro MoveModuleAside un
Function ${un}MoveModuleAside
  StrCpy $R0 ""
  ${If} ${FileExists} "${SCR}"
    ; An earlier upgrade may have left a module aside that is still held.
    StrCpy $R1 0
    ${Do}
      StrCpy $R0 "${SCR}.old$R1"
      Delete "$R0"
      ${IfNot} ${FileExists} "$R0"
        ClearErrors
        Rename "${SCR}" "$R0"
        ${If} ${Errors}
          StrCpy $R0 ""
        ${EndIf}
        ${Break}
      ${EndIf}
      IntOp $R1 $R1 + 1
      ${If} $R1 >= 10
        StrCpy $R0 ""
        ${Break}
      ${EndIf}
    ${Loop}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro MoveModuleAside ""
!insertmacro MoveModuleAside "un."

; Puts the new module in place of the installed one: the old one is moved
; aside first and deleted once the new one is in place, at once when nothing
; holds it any more, else when Windows next starts.
; The new module is unpacked into the setup's own temporary folder first,
; which always works, and then copied into place: a copy that fails has no
; question of its own to ask, so every failure to write the module ends the
; same way, interactively as silently. The setup then puts the old module
; back, says why, and ends with exit code 3: a setup that reported success
; would leave the old version behind a new version number.
Function PlaceModule
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=glimmerline.scr" "${MODULE}"
  Call MoveModuleAside
  System::Call 'kernel32::CopyFileW(w "$PLUGINSDIR\glimmerline.scr", w "${SCR}", i 0) i .r0'
  Delete "$PLUGINSDIR\glimmerline.scr"
  ${If} $0 = 0
    ${If} $R0 != ""
      ; What a copy that broke off may have left.
      Delete "${SCR}"
      Rename "$R0" "${SCR}"
    ${EndIf}
    SetErrorLevel 3
    MessageBox MB_OK|MB_ICONSTOP "${SCR} is in use and could not be replaced, so ${PRODUCT} ${VERSION} is not installed. Close the screen-saver settings and any running screen saver, then run the setup again." /SD IDOK
    Abort "${SCR} is in use and could not be replaced."
  ${EndIf}
  ${If} $R0 != ""
    Delete /REBOOTOK "$R0"
    ; The new module works now; that the old file goes only at the next
    ; start is no reason to ask for a restart.
    SetRebootFlag false
  ${EndIf}
FunctionEnd

; The finish page runs for the user who started the setup, who may not be
; the administrator the setup runs as: a standard user types an
; administrator's name and password into the elevation prompt, and HKCU is
; then the administrator's. So the setup neither sets the screen saver nor
; opens its settings itself: it asks the desktop's shell, which runs
; unelevated as the signed-in user, to start the system's own "Install" of a
; screen saver, which makes it that user's saver and opens the settings.
Function MakeCurrentSaver
  StrCpy $R0 "$SYSDIR\rundll32.exe"
  StrCpy $R1 "desk.cpl,InstallScreenSaver ${SCR}"
  Call ShellExecuteAsDesktopUser
  ${If} $R2 != 0
    MessageBox MB_OK|MB_ICONINFORMATION "Setup could not reach the desktop to open the screen-saver settings. Open them yourself (Settings > Personalization > Lock screen > Screen saver) and choose ${PRODUCT}."
  ${EndIf}
FunctionEnd

!define CLSID_ShellWindows "{9BA05972-F6A8-11CF-A442-00A0C90A8F39}"
!define IID_IShellWindows "{85CB6900-4D95-11CF-960C-0080C7F4EE85}"
!define IID_IServiceProvider "{6D5140C1-7436-11CE-8034-00AA006009FA}"
!define SID_STopLevelBrowser "{4C96BE40-915C-11CF-99D3-00AA004AE837}"
!define IID_IShellBrowser "{000214E2-0000-0000-C000-000000000046}"
!define IID_IDispatch "{00020400-0000-0000-C000-000000000046}"
; The folder view's automation interface. Its second version is asked for:
; every Windows since XP has it, and Wine registers only that one for use
; across processes.
!define IID_IShellFolderViewDual2 "{31C147B6-0ADE-4A3C-B514-DDF932EF6D17}"
!define IID_IShellDispatch2 "{A4C6892C-3BA9-11D2-9DEA-00C04FB16162}"

; Calls the COM method of the given vtable slot on the object in ${obj} when
; the last call succeeded ($9 = 0); leaves the result in $9.
!macro ComCall obj slot args
  ${If} $9 = 0
    System::Call "${obj}->${slot}${args} i .r9"
  ${EndIf}
!macroend

!macro ComRelease obj
  ${If} ${obj} != 0
    System::Call "${obj}->2()"
  ${EndIf}
!macroend

; Starts $R0 with the parameters $R1 through the desktop's shell: the shell
; view of the desktop window gives its automation object, whose
; ShellExecute runs in the shell's process, as the shell's user. $R2 is 0
; when the shell took the command.
Function ShellExecuteAsDesktopUser
  ; The objects, released in the end: windows, desktop, services, browser,
  ; view, view automation, view dual, shell automation.
  StrCpy $0 0
  StrCpy $2 0
  StrCpy $3 0
  StrCpy $4 0
  StrCpy $5 0
  StrCpy $6 0
  StrCpy $7 0
  StrCpy $8 0
  ; A VARIANT of 24 bytes, empty.
  System::Alloc 24
  Pop $1
  ; CLSCTX_LOCAL_SERVER: the shell's own list of its windows.
  System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellWindows}", p 0, i 4, g "${IID_IShellWindows}", *p .r0) i .r9'
  ; FindWindowSW(SWC_DESKTOP, SWFO_NEEDDISPATCH)
  !insertmacro ComCall $0 15 "(p r1, p r1, i 8, *i .R2, i 1, *p .r2)"
  !insertmacro ComCall $2 0 "(g '${IID_IServiceProvider}', *p .r3)"
  !insertmacro ComCall $3 3 "(g '${SID_STopLevelBrowser}', g '${IID_IShellBrowser}', *p .r4)"
  ; IShellBrowser::QueryActiveShellView
  !insertmacro ComCall $4 15 "(*p .r5)"
  ; IShellView::GetItemObject(SVGIO_BACKGROUND)
  !insertmacro ComCall $5 15 "(i 0, g '${IID_IDispatch}', *p .r6)"
  !insertmacro ComCall $6 0 "(g '${IID_IShellFolderViewDual2}', *p .r7)"
  ; get_Application
  !insertmacro ComCall $7 7 "(*p .r8)"
  ${If} $9 = 0
    System::Call "$8->0(g '${IID_IShellDispatch2}', *p .R3) i .r9"
  ${EndIf}
  ${If} $9 = 0
    ; ShellExecute(file, parameters, folder, verb, window state): the
    ; 64-bit calling convention passes a VARIANT argument by its address.
    System::Call 'oleaut32::SysAllocString(w R0) p .R4'
    System::Call 'oleaut32::SysAllocString(w R1) p .R5'
    ; VT_BSTR with the parameters; VT_I4 with SW_SHOWNORMAL.
    System::Call '*(&i2 8, &i2 0, &i2 0, &i2 0, p R5, p 0) p .R6'
    System::Call '*(&i2 3, &i2 0, &i2 0, &i2 0, i 1, i 0, p 0) p .R7'
    System::Call "$R3->31(p R4, p R6, p r1, p r1, p R7) i .r9"
    System::Call "$R3->2()"
    System::Call 'oleaut32::SysFreeString(p R4)'
    System::Call 'oleaut32::SysFreeString(p R5)'
    System::Free $R6
    System::Free $R7
  ${EndIf}
  StrCpy $R2 $9
  !insertmacro ComRelease $8
  !insertmacro ComRelease $7
  !insertmacro ComRelease $6
  !insertmacro ComRelease $5
  !insertmacro ComRelease $4
  !insertmacro ComRelease $3
  !insertmacro ComRelease $2
  !insertmacro ComRelease $0
  System::Free $1
FunctionEnd

; Clears the screen-saver choice of the account whose hive is at the given
; key when it is this module, by its long or its short name, in any letter
; case. $1 holds the short name.
!macro ClearSaverChoice root key
  ReadRegStr $0 ${root} "${key}${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "${SCR}"
  ${OrIf} $0 == $1
    DeleteRegValue ${root} "${key}${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
!macroend

; Removes the install folder and the folders above it that the setups made
; for it ($R9 of them, from the install folder up), each only when empty.
Function un.RemoveFolders
  StrCpy $0 "$INSTDIR"
  ${For} $1 1 $R9
    ClearErrors
    RMDir "$0"
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${GetParent} "$0" $0
  ${Next}
FunctionEnd

Function un.onInit
  ; _?= may end in a backslash; $EXEDIR never does.
  StrCpy $0 "$INSTDIR" "" -1
  ${If} $0 == "\"
    StrCpy $INSTDIR "$INSTDIR" -1
  ${EndIf}
  ; The last step of an uninstall started in place, in a copy of the
  ; uninstaller that it started: once that uninstaller has ended, its file
  ; and the folders the setup made go.
  ClearErrors
  ${GetOptions} $CMDLINE "/AFTER=" $0
  ${IfNot} ${Errors}
    ${GetOptions} $CMDLINE "/FOLDERS=" $R9
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r0) p .r1'
    ${If} $1 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r1, i -1) i .r2'
      System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    SetOutPath "$TEMP"
    Call un.RemoveFolders
    ; This copy, in the temporary folder, goes at the next start.
    Delete /REBOOTOK "$EXEPATH"
    SetErrorLevel 0
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The module's short name, while it has it: an account's choice may name it so.
  GetFullPathName /SHORT $1 "${SCR}"
  ${If} $1 == ""
    StrCpy $1 "${SCR}"
  ${EndIf}
  ; The module first: when it can be neither moved aside nor deleted (held by
  ; a program that allows neither), nothing is removed, and the uninstaller
  ; says so and ends with exit code 3, as the setup does.
  Call un.MoveModuleAside
  ${If} $R0 != ""
    ; Only the module moved aside waits for the next start, if it is still
    ; held: the name glimmerline.scr is free for an install before then.
    Delete /REBOOTOK "$R0"
  ${Else}
    Delete "${SCR}"
    ${If} ${FileExists} "${SCR}"
      SetErrorLevel 3
      MessageBox MB_OK|MB_ICONSTOP "${SCR} is in use and could not be removed, so ${PRODUCT} is still installed. Close the screen-saver settings and any running screen saver, then uninstall it again." /SD IDOK
      Abort "${SCR} is in use and could not be removed."
    ${EndIf}
  ${EndIf}
  ; Modules an upgrade moved aside while they were held.
  Delete /REBOOTOK "${SCR}.old*"

  ; The uninstaller may run as an administrator other than the user who
  ; started it. Windows keeps the hive of every signed-in account loaded
  ; under HKU, so their choices are cleared too; the hives of accounts that
  ; are not signed in are files that are best left alone.
  !insertmacro ClearSaverChoice HKCU ""
  StrCpy $2 0
  ${Do}
    EnumRegKey $3 HKU "" $2
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    !insertmacro ClearSaverChoice HKU "$3\"
    IntOp $2 $2 + 1
  ${Loop}

  ReadRegDWORD $R9 HKLM "${UNINSTALL_KEY}" "${FOLDERS_MADE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\LICENSE.txt"
  ; A folder in use as the current one cannot be removed.
  SetOutPath "$TEMP"
  ${If} "$EXEPATH" == "$INSTDIR\uninstall.exe"
    ; Started in place (the entry's commands), the uninstaller is a running
    ; program inside the install folder, which keeps its own file open: a
    ; copy of it in the temporary folder waits for it to end and then
    ; removes that file and the folders. Nothing is queued for the next
    ; start under these names, which the next install uses again.
    GetTempFileName $0
    Delete "$0"
    StrCpy $0 "$0.exe"
    System::Call 'kernel32::CopyFileW(w "$EXEPATH", w "$0", i 1) i .r1'
    ${If} $1 <> 0
      System::Call 'kernel32::GetCurrentProcessId() i .r2'
      Exec '"$0" /S /AFTER=$2 /FOLDERS=$R9 _?=$INSTDIR'
    ${EndIf}
  ${Else}
    ; Started from NSIS's own copy in the temporary folder (uninstall.exe
    ; without _?=), it removes them itself.
    Delete "$INSTDIR\uninstall.exe"
    Call un.RemoveFolders
  ${EndIf}
  ; What waits for the next start is no reason to ask for a restart.
  SetRebootFlag false
  DetailPrint "Your Glimmerline settings are kept under ${SETTINGS_KEY}."
SectionEnd
