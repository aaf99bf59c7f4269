; Setup of Glimmerline Screen Saver for 64-bit Windows. installer/CMakeLists.txt
; runs makensis with these defines:
;   VERSION       the project's version, as the release's file names carry it
;   VERSION_QUAD  the same in four numbers, for the setup's version resource
;   MODULE        the 64-bit glimmerline.scr to install
;   ICON          the module's icon
;   OUTFILE       the setup program to write

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times stored: the same input makes the same setup, byte for byte.
SetDateSave off
ManifestDPIAware true
RequestExecutionLevel admin

!define PRODUCT "Glimmerline Screen Saver"
!define PUBLISHER "Brindlewood Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerline"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "HKEY_CURRENT_USER\Software\Brindlewood\Glimmerline"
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

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} will be removed from this computer. Your Glimmerline settings stay under ${SETTINGS_KEY}, so that a later install carries on where it stopped."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "Install"
  SetOutPath "$SYSDIR"
  File "/oname=glimmerline.scr" "${MODULE}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; One entry, written the same way by every version: an upgrade overwrites it.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SCR},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as Add/Remove Programs shows it: the module and the uninstaller.
  ${GetSize} "$SYSDIR" "/M=glimmerline.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/M=uninstall.exe /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function MakeCurrentSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "${SCR}"
  ; SPI_SETSCREENSAVEACTIVE, on, stored as ScreenSaveActive and announced to
  ; the running session (SPIF_UPDATEINIFILE | SPIF_SENDCHANGE).
  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 3)'
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Section "Uninstall"
  ; The current user's screen saver is cleared only when it is this module,
  ; by its long or its short name, in any letter case.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "${SCR}"
  ${If} $1 == ""
    StrCpy $1 "${SCR}"
  ${EndIf}
  ${If} $0 == "${SCR}"
  ${OrIf} $0 == $1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}

  Delete /REBOOTOK "${SCR}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  DetailPrint "Your Glimmerline settings are kept under ${SETTINGS_KEY}."
SectionEnd
