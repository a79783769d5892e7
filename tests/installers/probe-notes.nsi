; Probe Notes: a small 64-bit program as an NSIS installer, written the way
; such installers commonly register a program, for the test
; installers_test.sh. makensis runs on a copy of this file in a folder that
; also holds probe.exe.
; Silent (/S), it installs per machine into C:\Program Files\Probe Notes\:
; the program, its uninstaller and an icon, the uninstall entry (DisplayName,
; DisplayIcon, UninstallString, InstallLocation), an App Paths entry, a Run
; entry with a quoted command line and arguments, and the file type
; .probenotes with its ProgID (icon and open command).
Unicode true
Target amd64-unicode
Name "Probe Notes"
OutFile "probe-notes-setup.exe"
InstallDir "$PROGRAMFILES64\Probe Notes"
RequestExecutionLevel admin
SilentInstall silent

!define Uninstall "Software\Microsoft\Windows\CurrentVersion\Uninstall\Probe Notes"

Section
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "probe.exe"
  File /oname=notes.ico "probe.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${Uninstall}" "DisplayName" "Probe Notes"
  WriteRegStr HKLM "${Uninstall}" "DisplayIcon" "$INSTDIR\probe.exe,0"
  WriteRegStr HKLM "${Uninstall}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${Uninstall}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${Uninstall}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${Uninstall}" "Publisher" "Probe Makers"
  WriteRegDWORD HKLM "${Uninstall}" "NoModify" 1
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\probenotes.exe" "" "$INSTDIR\probe.exe"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\probenotes.exe" "Path" "$INSTDIR"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "Probe Notes" '"$INSTDIR\probe.exe" --tray --profile "$INSTDIR\default.profile"'
  WriteRegStr HKLM "Software\Classes\.probenotes" "" "ProbeNotes.Note"
  WriteRegStr HKLM "Software\Classes\ProbeNotes.Note" "" "Probe Notes Note"
  WriteRegStr HKLM "Software\Classes\ProbeNotes.Note\DefaultIcon" "" "$INSTDIR\notes.ico"
  WriteRegStr HKLM "Software\Classes\ProbeNotes.Note\shell\open\command" "" '"$INSTDIR\probe.exe" "%1"'
SectionEnd

Section "Uninstall"
  SetRegView 64
  Delete "$INSTDIR\probe.exe"
  Delete "$INSTDIR\notes.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${Uninstall}"
SectionEnd
