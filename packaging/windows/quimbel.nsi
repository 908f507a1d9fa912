; The Windows installer of the command-line tool, made by scripts/build-windows.sh with makensis:
;   makensis -DVERSION=2.2.0 -DSTAGE=<installed tree> -DPATHTOOL=<quimbel-path.exe> -DOUTFILE=<setup.exe> quimbel.nsi
; It installs for every user in Program Files, puts the folder on the PATH (quimbel-path.exe, which has no
; limit on its length) and registers an uninstaller that takes both away again. /S installs silently, as a
; CI runner does; /D=FOLDER chooses the folder.
Unicode true
!include "MUI2.nsh"
!include "x64.nsh"

Name "Quimbel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quimbel"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quimbel"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/licences/Quimbel.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quimbel"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}/quimbel.exe"
  File "${STAGE}/*.dll"
  File "${STAGE}/quimbel.txt"
  File "${PATHTOOL}"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}/licences/*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ExecWait '"$INSTDIR\quimbel-path.exe" add "$INSTDIR"' $0
  IntCmp $0 0 +2
    DetailPrint "The PATH could not be changed: add $INSTDIR to it by hand."
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quimbel ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quimbel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ExecWait '"$INSTDIR\quimbel-path.exe" remove "$INSTDIR"'
  ; Only what the installer put there: the folder may hold files of the user's.
  Delete "$INSTDIR\quimbel.exe"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\quimbel.txt"
  Delete "$INSTDIR\quimbel-path.exe"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
