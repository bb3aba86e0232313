; The Windows installer of ZERPAL Lumivane Pro, built by installateur/construire.sh with Debian's
; makensis. Everything that names the product comes in as a define from the one place it is
; written (package.json for the version, src/identite/identite.hpp for the names, src/lan/constantes.hpp
; for the team port and the ones the server tries after it): VERSION, PRODUIT, EDITEUR,
; IDENTIFIANT, PORT, PORTS, EXE, ICONE, SORTIE.
;
; Installed for the whole machine (administrator): the program in Program Files, a Start-menu
; shortcut, an optional desktop shortcut, the uninstall entry, and an inbound firewall rule for the
; team devices on the private profile only. The studio's data lives in each user's local
; application data, never under Program Files: an upgrade replaces the program and leaves it, and
; the uninstaller removes it only when the person ticks the box that says what will be lost.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIANT}"
; Backquoted wherever it is used: the name holds an apostrophe.
; The name holds an apostrophe: the commands that use it are quoted with backquotes.
!define REGLE_PARE_FEU "${PRODUIT} (appareils de l'équipe)"
!define DESINSTALLATEUR "desinstaller.exe"
; Where the WebView2 runtime (stable channel) registers itself.
!define CLIENT_WEBVIEW2 "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "${PRODUIT}"
Caption "${PRODUIT} ${VERSION} — installation"
UninstallCaption "${PRODUIT} — désinstallation"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES64\${PRODUIT}"
BrandingText "${PRODUIT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_WELCOMEPAGE_TEXT "Cet assistant installe ${PRODUIT} ${VERSION} pour tous les utilisateurs de cet ordinateur.$\r$\n$\r$\nLors d'une mise à jour, les données du studio (contrats, clients, caisse…) sont conservées.$\r$\n$\r$\nLe pare-feu Windows sera ouvert à ${PRODUIT} (ports TCP ${PORTS}) pour les réseaux privés uniquement, afin que les téléphones de l'équipe puissent se connecter."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; No "launch now" box: the installer runs elevated, and a program started from it could run as the
; administrator who typed the password, keeping its data in that account rather than the user's.
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Les données du studio (contrats, clients, tarifs, matériel, caisse, comptes de l'équipe, journal) sont conservées, sauf si vous cochez la dernière case : elles seraient alors effacées définitivement pour cet utilisateur Windows."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "${PRODUIT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${EDITEUR}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de ${PRODUIT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "${EDITEUR}"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUIT} fonctionne uniquement sur Windows 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; An upgrade goes where the earlier version is.
  ReadRegStr $0 HKLM "${CLE_DESINSTALLATION}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; The runtime registers a version ("pv") for the machine (32-bit view) or for the user; the program
; itself looks for the folder named in its client state.
Function VerifierWebView2
  SetRegView 32
  ReadRegStr $0 HKLM "SOFTWARE\Microsoft\EdgeUpdate\Clients\${CLIENT_WEBVIEW2}" "pv"
  SetRegView 64
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\Microsoft\EdgeUpdate\Clients\${CLIENT_WEBVIEW2}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "Microsoft Edge WebView2 Runtime est absent de cet ordinateur."
    MessageBox MB_OK|MB_ICONEXCLAMATION "Microsoft Edge WebView2 Runtime n'est pas installé sur cet ordinateur.$\r$\n$\r$\n${PRODUIT} en a besoin pour afficher sa fenêtre. L'installation continue, mais l'application ne s'ouvrira qu'une fois ce composant installé.$\r$\n$\r$\nÀ faire : sur un ordinateur qui a accès à Internet, téléchargez sur le site de Microsoft « Microsoft Edge WebView2 Runtime », programme d'installation autonome « Evergreen Standalone Installer » en version x64, copiez-le sur une clé USB, puis lancez-le sur cet ordinateur." /SD IDOK
  ${Else}
    DetailPrint "Microsoft Edge WebView2 Runtime présent (version $0)."
  ${EndIf}
FunctionEnd

Section "${PRODUIT} (obligatoire)" SecProgramme
  SectionIn RO
  SetShellVarContext all
  SetRegView 64
  Call VerifierWebView2

  SetOutPath "$INSTDIR"
  File "/oname=lumivane.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\${DESINSTALLATEUR}"
  CreateShortcut "$SMPROGRAMS\${PRODUIT}.lnk" "$INSTDIR\lumivane.exe" "" "$INSTDIR\lumivane.exe" 0 SW_SHOWNORMAL "" "${PRODUIT}"

  ; The team devices reach the program on its port: allowed for this program, on private networks
  ; only (a café's or a hotel's public Wi-Fi stays closed). The rule of an earlier version goes first
  ; so that an upgrade leaves exactly one.
  nsExec::ExecToLog `"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${REGLE_PARE_FEU}"`
  Pop $0
  nsExec::ExecToLog `"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${REGLE_PARE_FEU}" dir=in action=allow program="$INSTDIR\lumivane.exe" enable=yes profile=private protocol=TCP localport=${PORTS}`
  Pop $0
  ${If} $0 != "0"
    DetailPrint "La règle du pare-feu n'a pas pu être créée ($0) : Windows demandera l'autorisation au premier partage ; cochez alors « Réseaux privés »."
  ${EndIf}

  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "${PRODUIT}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "${EDITEUR}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\lumivane.exe,0"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\${DESINSTALLATEUR}"'
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALLATEUR}" /S'
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "EstimatedSize" $0
SectionEnd

Section "Raccourci sur le Bureau" SecBureau
  SetShellVarContext all
  CreateShortcut "$DESKTOP\${PRODUIT}.lnk" "$INSTDIR\lumivane.exe" "" "$INSTDIR\lumivane.exe" 0 SW_SHOWNORMAL "" "${PRODUIT}"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgramme} "Le programme, son raccourci dans le menu Démarrer, sa désinstallation et l'ouverture du pare-feu pour l'équipe (réseaux privés)."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecBureau} "Une icône ${PRODUIT} sur le Bureau de tous les utilisateurs."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "un.${PRODUIT}" SecUnProgramme
  SectionIn RO
  SetShellVarContext all
  SetRegView 64
  nsExec::ExecToLog `"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${REGLE_PARE_FEU}"`
  Pop $0
  Delete "$SMPROGRAMS\${PRODUIT}.lnk"
  Delete "$DESKTOP\${PRODUIT}.lnk"
  Delete "$INSTDIR\lumivane.exe"
  Delete "$INSTDIR\${DESINSTALLATEUR}"
  ; Not /r: anything else a person put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd

; Unticked unless the person ticks it, and never in a silent uninstall. It reaches the data of the
; Windows account that runs the uninstaller only.
Section /o "un.Supprimer aussi les données du studio (perte définitive)" SecUnDonnees
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\${IDENTIFIANT}"
  RMDir /r "$LOCALAPPDATA\ZERPAL\${IDENTIFIANT}"
  RMDir /r "$LOCALAPPDATA\ZERPAL\com.zerpal.app"
  RMDir "$LOCALAPPDATA\ZERPAL"
  DetailPrint "Données de ${PRODUIT} supprimées pour cet utilisateur."
SectionEnd

; "/SUPPRIMER_DONNEES" ticks the data box from the command line, for a silent full removal
; ("desinstaller.exe /S /SUPPRIMER_DONNEES"); without it a silent uninstall keeps the data.
Function un.onInit
  SetRegView 64
  ${un.GetOptions} $CMDLINE "/SUPPRIMER_DONNEES" $0
  ${IfNot} ${Errors}
    SectionSetFlags ${SecUnDonnees} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgramme} "Retire le programme, ses raccourcis, sa règle du pare-feu et son entrée dans « Applications »."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnDonnees} "Efface définitivement, pour cet utilisateur Windows, tous les contrats, clients, tarifs, matériel, la caisse, les comptes de l'équipe et le journal. Sans sauvegarde chiffrée, ils seront perdus. Les documents enregistrés dans Documents\${PRODUIT} sont conservés."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
