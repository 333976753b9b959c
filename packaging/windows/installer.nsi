; installer.nsi: the Windows installer of one game; scripts/windows-installer builds it from the staged folder.
; SPDX-FileCopyrightText: 2026 Zorvane
; SPDX-License-Identifier: GPL-3.0-or-later
;
; makensis -NOCONFIG -INPUTCHARSET UTF8 -DGAME=folder installer.nsi, where folder holds what the build wrote:
;   game.nsh     GAME_ID, GAME_NAME, GAME_EXE, GAME_VERSION, GAME_ICON, GAME_LICENCE, GAME_SIZE_KB, GAME_OUTFILE
;   files.nsh    SetOutPath and File for every staged folder and file, sorted
;   unfiles.nsh  Delete for every staged file, then RMDir for every staged folder below the install folder
; Per user without administrator rights by default; for all users when run elevated, unless /CurrentUser is given.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include /CHARSET=UTF8 "${GAME}/game.nsh"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${GAME_ID}"
!define UNINSTALLER "uninstall.exe"

Name "${GAME_NAME}"
OutFile "${GAME_OUTFILE}"
BrandingText "Zorvane"

VIProductVersion "${GAME_VERSION}.0"
VIFileVersion "${GAME_VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${GAME_NAME}"
VIAddVersionKey /LANG=0 ProductVersion "${GAME_VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${GAME_VERSION}"
VIAddVersionKey /LANG=0 CompanyName "Zorvane"
VIAddVersionKey /LANG=0 FileDescription "${GAME_NAME} setup"
VIAddVersionKey /LANG=0 LegalCopyright "© 2026 Zorvane. GPL-3.0-or-later."

!define MUI_ICON "${GAME_ICON}"
!define MUI_UNICON "${GAME_ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${GAME_LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the fallback for a system in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString NeedsAdmin ${LANG_ENGLISH} "${GAME_NAME} was installed for all users: run its uninstaller as an administrator."
LangString NeedsAdmin ${LANG_RUSSIAN} "${GAME_NAME} установлен для всех пользователей: запустите удаление от имени администратора."

Var AllUsers

; Elevated (an administrator's token): for all users, in Program Files and HKLM; otherwise, or with
; /CurrentUser, this user's own folder, Start menu and HKCU.
!macro ChooseMode
  UserInfo::GetAccountType
  Pop $0
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${If} $0 == "Admin"
  ${AndIf} ${Errors}
    StrCpy $AllUsers 1
    SetShellVarContext all
  ${Else}
    StrCpy $AllUsers 0
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  !insertmacro ChooseMode
  ; /D= sets the folder before this runs; otherwise an earlier install's folder, then the default.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${GAME_NAME}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${GAME_NAME}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  ; An earlier install is removed by its own uninstaller, which knows exactly what it wrote; _?= makes it
  ; run in place and so be waited for.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  !include "${GAME}/files.nsh"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut starts the game in its folder (the working folder is $OUTDIR): Arrowlark reads its arrows there.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${GAME_NAME}.lnk" "$INSTDIR\${GAME_EXE}" "" "$INSTDIR\${GAME_EXE}" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${GAME_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${GAME_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Zorvane"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${GAME_EXE},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${GAME_SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function StartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${GAME_EXE}"'
FunctionEnd

Function un.onInit
  ; The all-users key names this folder when the install was for all users.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "$(NeedsAdmin)" /SD IDOK
      SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section Uninstall
  !include "${GAME}/unfiles.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; The shortcut and the key go only while they are this folder's: a later install elsewhere owns them.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Delete "$SMPROGRAMS\${GAME_NAME}.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
